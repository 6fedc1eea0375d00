#include "app/window/Application.h"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>

#include "app/host/OfflinePedal.h"
#include "app/window/GlibTimerService.h"
#include "app/window/InstanceRequests.h"
#include "app/window/MenuCommands.h"
#include "app/window/ModalWait.h"
#include "app/window/SingleInstance.h"
#include "app/window/WindowOptions.h"
#include "editor/LibraryCache.h"
#include "library/LibraryLock.h"

namespace zorel::window {

namespace {

// How long the pedal's goodbye gets to leave before the ports close (JACK
// hands MIDI over once per period).
constexpr unsigned kGoodbyeDrainMicros = 100000;
constexpr int kAskInstanceMs = 5000;
// A window that is not drawn (minimised at start, say) still connects.
constexpr unsigned kDevicesWithoutFrameMs = 1000;

// For the benchmarks: the moment the first frame is drawn, on the monotonic
// clock, when $ZOREL_REPORT_FIRST_FRAME is set.
void ReportFirstFrame() {
  if (std::getenv("ZOREL_REPORT_FIRST_FRAME") == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  std::fprintf(stderr, "zorelcontrol: first frame %lld\n",
               static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
  std::fflush(stderr);
}

// Opens the host's ports and starts its stream from the main loop, once:
// after the first frame, or after a wait when no frame comes.
class DeferredDevices {
public:
  explicit DeferredDevices(AppHost& host) : mHost(host) {}
  ~DeferredDevices() { Cancel(); }
  DeferredDevices(const DeferredDevices&) = delete;
  DeferredDevices& operator=(const DeferredDevices&) = delete;

  // At the main loop's idle priority, so the frame reaches the screen first.
  void Schedule() {
    if (mDone || mIdle != 0) return;
    mIdle = g_idle_add(&DeferredDevices::Run, this);
  }
  void ScheduleFallback(unsigned ms) {
    if (mDone || mFallback != 0) return;
    mFallback = g_timeout_add(ms, &DeferredDevices::Run, this);
  }
  void Cancel() {
    if (mIdle != 0) g_source_remove(mIdle);
    if (mFallback != 0) g_source_remove(mFallback);
    mIdle = mFallback = 0;
  }

private:
  static gboolean Run(gpointer data) {
    auto* self = static_cast<DeferredDevices*>(data);
    // The source that runs is removed by its G_SOURCE_REMOVE; only the
    // other one is removed here.
    const unsigned running =
        g_main_current_source() != nullptr ? g_source_get_id(g_main_current_source()) : 0;
    if (self->mIdle == running) self->mIdle = 0;
    if (self->mFallback == running) self->mFallback = 0;
    self->Cancel();
    if (!self->mDone) {
      self->mDone = true;
      self->mHost.OpenDevices();
      self->mHost.TryChangeAudio();
    }
    return G_SOURCE_REMOVE;
  }

  AppHost& mHost;
  unsigned mIdle = 0;
  unsigned mFallback = 0;
  bool mDone = false;
};

// The state dump of the running window, for tests and scripts.
int DumpRunningState(const SingleInstance& instance) {
  const std::optional<std::string> reply =
      instance.Ask("state", kAskInstanceMs, /*waitForListener=*/false);
  if (!reply) {
    std::fprintf(stderr, "zorelcontrol: ZorelControl is not running\n");
    return 1;
  }
  std::fputs(reply->c_str(), stdout);
  return 0;
}

// Another process holds the lock: it is asked to present its window. True
// when it did; false when it ended meanwhile, so this start may take over.
bool PresentRunningInstance(const SingleInstance& instance) {
  const std::optional<std::string> reply = instance.Ask("present", kAskInstanceMs);
  // An empty reply is a holder that closed without answering: it is ending.
  if (reply && !reply->empty()) {
    std::fprintf(stderr, "zorelcontrol: ZorelControl is already running; its window was "
                         "brought to the front\n");
    return true;
  }
  return false;
}

// One window on one side: the pedal through the MIDI ports, or (`offline`)
// the library's offline copy through its own ports and library folder.
// `switchWanted` is set when the user asked for the other side.
int RunWindowOn(const WindowOptions& options, bool offline, bool& switchWanted,
                SingleInstance& instance, const SurfaceFactory& factory) {
  // The host closes the stream before the editor goes, so the editor has no
  // audio side to wait for when it is destroyed.
  ZorelControl::SetShutdownWaitMs(0);
  std::vector<unsigned> signalSources;
  try {
    GlibTimerService timers; // before the editor: its ticks start on it
    GtkModalServices modal;
    std::unique_ptr<AppHost> host;
    std::unique_ptr<MainWindow> window;
    // Served from the first main-loop turn on, which may be a message box
    // of the start-up; a request to present then waits for the window.
    bool presentWanted = false;
    instance.Serve([&window, &presentWanted](const std::string& request) {
      if (window) return AnswerRequest(*window, request);
      if (request == "present") presentWanted = true;
      return std::string("starting\n");
    });

    AppHost::Options hostOptions;
    hostOptions.midi = RtMidiFactory(options.api);
    hostOptions.modal = &modal;
    hostOptions.midiInPort = options.inPort;
    hostOptions.midiOutPort = options.outPort;
    // Declared before the host, which sends to it until it goes.
    std::unique_ptr<OfflinePedal> offlinePedal;
    if (offline) {
      const std::string root = LibraryCache::DefaultRoot();
      offlinePedal = std::make_unique<OfflinePedal>(root);
      std::string error;
      if (!offlinePedal->Open(error)) {
        modal.ShowMessageDialog("The offline copy cannot be opened: " + error, "",
                                MessageBoxType::kOK);
        offlinePedal.reset();
        offline = false;
      } else {
        hostOptions.midi = offlinePedal->Factory();
        hostOptions.libraryRoot = OfflineRoot(root);
        hostOptions.midiInPort = kOfflinePortName;
        hostOptions.midiOutPort = kOfflinePortName;
        hostOptions.findPedalAtStart = false;
      }
    }
    hostOptions.fallbackDrainMs = iplug::IPlugAPIBase::kBaseTickMs;
    host = std::make_unique<AppHost>(std::move(hostOptions));
    ModalWait::SetEditorLock(&host->Editor().EditorLock());
    // Asked for at start: the monitor lists the connection from its first
    // message, so the log runs before the ports open.
    if (options.monitor) host->Traffic().Start();
    host->BeginHost();
    // Idle, the window wakes only for what happens: the 20 ms tick sleeps
    // while it has nothing to do (before any thread that could wake it
    // starts).
    host->EnableTickSleep();

    window = std::make_unique<MainWindow>(*host, modal, factory);
    window->SetOffline(offline);
    window->mOnClosed = [] { gtk_main_quit(); };
    // The window shows first, "Connecting to the device..." on its status
    // line; the ports and the stream open once it is on screen (JACK
    // clients and a search for the pedal take a while), or after a short
    // wait when it is not drawn (minimised, on another workspace).
    DeferredDevices devices(*host);
    window->View().mOnFirstFrame = [&devices] {
      ReportFirstFrame();
      devices.Schedule();
    };
    timers.SetAfterTick([&window] {
      if (window) window->View().RedrawDirty();
    });
    // After every look for changes: work left for the tick, or a running
    // animation, wakes it.
    window->View().mAfterLook = [&host](bool animating) { host->ResumeTick(animating); };
    if (host->TickWakeFd() >= 0) {
      signalSources.push_back(g_unix_fd_add(
          host->TickWakeFd(), G_IO_IN,
          [](gint, GIOCondition, gpointer h) -> gboolean {
            static_cast<AppHost*>(h)->ResumeTick();
            return G_SOURCE_CONTINUE;
          },
          host.get()));
    }
    // A reply from the pedal is handled when it arrives, not at the next
    // tick or audio buffer: the input callback wakes the main loop.
    struct MidiArrival {
      AppHost* host;
      MainWindow* window;
    } arrival{host.get(), window.get()};
    if (host->MidiWakeFd() >= 0) {
      signalSources.push_back(g_unix_fd_add(
          host->MidiWakeFd(), G_IO_IN,
          [](gint, GIOCondition, gpointer data) -> gboolean {
            auto* a = static_cast<MidiArrival*>(data);
            a->host->DrainArrivedMidi();
            a->window->View().RedrawDirty();
            return G_SOURCE_CONTINUE;
          },
          &arrival));
    }
    // The offline copy's changes reach the disk within a second.
    if (offlinePedal)
      signalSources.push_back(g_timeout_add(
          500,
          [](gpointer copy) -> gboolean {
            static_cast<OfflinePedal*>(copy)->SaveIfDue();
            return G_SOURCE_CONTINUE;
          },
          offlinePedal.get()));
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
      signalSources.push_back(g_unix_signal_add(
          sig,
          [](gpointer w) -> gboolean {
            // Asked to end: open dialogs are answered as cancelled first.
            ModalWait::CancelAll();
            static_cast<MainWindow*>(w)->RequestClose();
            return G_SOURCE_CONTINUE;
          },
          window.get()));
    }
    window->Open();
    devices.ScheduleFallback(kDevicesWithoutFrameMs);
    if (options.monitor) window->OnCommand(kCmdMidiMonitor);
    if (presentWanted) window->Present();
    gtk_main();

    for (const unsigned source : signalSources) g_source_remove(source);
    signalSources.clear();
    instance.Serve(nullptr);
    timers.SetAfterTick(nullptr);
    switchWanted = window->SwitchWanted();
    devices.Cancel();
    window.reset();
    bool saidGoodbye = false;
    {
      std::lock_guard<iplug::EditorLock> lock(host->Editor().EditorLock());
      saidGoodbye = host->Editor().State().mConnected;
    }
    if (saidGoodbye) g_usleep(kGoodbyeDrainMicros);
    ModalWait::SetEditorLock(nullptr);
    host.reset(); // stream, ports, editor
  } catch (const std::exception& e) {
    instance.Serve(nullptr);
    for (const unsigned source : signalSources) g_source_remove(source);
    ModalWait::SetEditorLock(nullptr);
    std::fprintf(stderr, "zorelcontrol: %s\n", e.what());
    return 1;
  }
  return 0;
}

int RunWindow(const WindowOptions& options, SingleInstance& instance,
              const SurfaceFactory& factory) {
  bool offline = options.offline;
  for (;;) {
    bool switchWanted = false;
    const int status = RunWindowOn(options, offline, switchWanted, instance, factory);
    if (status != 0 || !switchWanted) return status;
    offline = !offline;
  }
}

} // namespace

int RunZorelControl(int argc, char** argv, const SurfaceFactory& factory) {
  // GTK's own options (--display, ...) first; this needs no display yet.
  gtk_parse_args(&argc, &argv);
  std::string error;
  const std::optional<WindowOptions> options =
      ParseWindowOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "zorelcontrol: %s\n%s", error.c_str(), kWindowUsage);
    return 2;
  }
  if (options->help) {
    std::fputs(kWindowUsage, stdout);
    return 0;
  }
  if (options->checkDisplay) return gtk_init_check(&argc, &argv) ? 0 : 1;

  SingleInstance instance(SingleInstance::DefaultFolder(LibraryCache::DefaultRoot()));
  if (options->dumpState) return DumpRunningState(instance);
  bool first = instance.Acquire(error);
  if (!first && error.empty()) {
    if (PresentRunningInstance(instance)) return 0;
    first = instance.Acquire(error); // the one that held it has ended
    if (!first && error.empty()) {
      std::fprintf(stderr, "zorelcontrol: ZorelControl is already running\n");
      return 0;
    }
  }
  if (!error.empty()) std::fprintf(stderr, "zorelcontrol: %s\n", error.c_str());
  // (A lock that could not be taken at all does not keep the window away.)

  // The surface is drawn with cairo into the window's buffer; OpenGL is never
  // used, and GTK's probing for it would load the GL driver (tens of MB,
  // and time at every start). A user's own GDK_GL setting is kept.
  g_setenv("GDK_GL", "disable", FALSE);
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "zorelcontrol: there is no display to open the window on (DISPLAY or "
                         "WAYLAND_DISPLAY); zorelctl works without one\n");
    return 1;
  }
  g_set_application_name("ZorelControl");
  gtk_window_set_default_icon_name("zorelcontrol");
  // One process at a time on a library: zorelctl takes the same lock.
  lib::LibraryLock libraryLock(LibraryCache::DefaultRoot());
  if (!libraryLock.TryAcquire()) {
    const std::string message = libraryLock.Message();
    std::fprintf(stderr, "zorelcontrol: %s\n", message.c_str());
    GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                            GTK_BUTTONS_OK, "%s", message.c_str());
    gtk_window_set_title(GTK_WINDOW(box), "");
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    return 1;
  }
  return RunWindow(*options, instance, factory);
}

} // namespace zorel::window
