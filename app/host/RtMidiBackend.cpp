#include <RtMidi.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "app/host/MidiBackend.h"

namespace zorel {

namespace {

// What RtMidi reported since the last look. RtMidi may report from its own
// thread, hence the lock; every report also goes to the console.
class ErrorLog {
public:
  static void Callback(RtMidiError::Type type, const std::string& text, void* self) {
    static_cast<ErrorLog*>(self)->Add(type, text);
  }
  void Add(RtMidiError::Type type, const std::string& text) {
    std::fprintf(stderr, "MIDI: %s\n", text.c_str());
    std::lock_guard<std::mutex> lock(mMutex);
    mEntries.push_back({type, text});
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(mMutex);
    mEntries.clear();
  }
  // The first report worse than a warning (or any report when `warnings`).
  std::string FirstFailure(bool warnings) {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& [type, text] : mEntries) {
      const bool warning = type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING;
      if (!warning || warnings) return text;
    }
    return {};
  }

private:
  std::mutex mMutex;
  std::vector<std::pair<RtMidiError::Type, std::string>> mEntries;
};

// The port list and port of one RtMidi object.
template <typename Rt, typename Base> class RtPorts : public Base {
public:
  Rt& Midi() { return *mMidi; }
  ErrorLog& Log() { return mLog; }

  void Attach(std::unique_ptr<Rt> midi) {
    mMidi = std::move(midi);
    mMidi->setErrorCallback(&ErrorLog::Callback, &mLog);
  }
  unsigned PortCount() override { return mMidi->getPortCount(); }
  std::string PortName(unsigned index) override { return mMidi->getPortName(index); }
  bool OpenPort(unsigned index, const std::string& ownPortName, std::string& error) override {
    mLog.Clear();
    try {
      mMidi->openPort(index, ownPortName);
    } catch (const RtMidiError& e) {
      error = e.getMessage();
      return false;
    }
    error = mLog.FirstFailure(false);
    if (error.empty() && !mMidi->isPortOpen()) error = "the port did not open";
    if (!error.empty()) {
      mMidi->closePort();
      return false;
    }
    return true;
  }
  void ClosePort() override { mMidi->closePort(); }

protected:
  std::unique_ptr<Rt> mMidi;
  ErrorLog mLog;
};

// The library calls its input callback on its own thread and clears the
// callback without waiting for a call in flight: with JACK, cancelCallback
// or closePort while a message arrives can leave that thread calling a null
// function or a destroyed handler. So the library's callback is set once and
// stays set for the object's life; our handler sits behind a gate that
// CancelHandler shuts, waiting out a call already inside. The library object
// goes first in the destructor, which stops its thread before the gate and
// the handler go.
class RtInPort final : public RtPorts<RtMidiIn, IMidiInPort> {
public:
  ~RtInPort() override {
    if (!mMidi) return;
    CancelHandler();
    mMidi.reset();
  }
  void SetHandler(Handler handler) override {
    CancelHandler();
    mHandler = std::move(handler);
    if (!mCallbackSet) {
      mMidi->setCallback(&RtInPort::Deliver, this);
      mCallbackSet = true;
    }
    mOpen.store(true, std::memory_order_release);
  }
  void CancelHandler() override {
    mOpen.store(false, std::memory_order_seq_cst);
    // A call that passed the gate before it shut finishes first; the
    // handler only queues, so this is a few microseconds at most.
    while (mInside.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
  }
  void IgnoreTypes(bool sysex, bool timing, bool activeSensing) override {
    mMidi->ignoreTypes(sysex, timing, activeSensing);
  }

private:
  static void Deliver(double, std::vector<unsigned char>* message, void* self) {
    auto* port = static_cast<RtInPort*>(self);
    port->mInside.fetch_add(1, std::memory_order_seq_cst);
    if (message != nullptr && port->mOpen.load(std::memory_order_seq_cst))
      port->mHandler(message->data(), message->size());
    port->mInside.fetch_sub(1, std::memory_order_seq_cst);
  }

  Handler mHandler;
  bool mCallbackSet = false;
  std::atomic<bool> mOpen{false};
  std::atomic<int> mInside{0};
};

// RtMidi's JACK output frees its ring buffer before it closes its JACK
// client, and the client's process thread may still be in a cycle that
// began just before the port closed, reading that buffer: deleting the
// object at once is a use after free on JACK's thread (a SIGSEGV in
// jack_ringbuffer_peek, once in a few thousand deletions). So closed JACK
// outputs are kept here until any such cycle is long over (a cycle ends
// within its period, which is far shorter than kGrace), and deleted then;
// whatever is left goes when the keeper does, after its grace.
class ClosedOutputs {
public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kGrace{100};

  ~ClosedOutputs() {
    std::lock_guard<std::mutex> lock(mMutex);
    if (!mKept.empty()) std::this_thread::sleep_until(mKept.back().closed + kGrace);
    mKept.clear();
  }
  // `midi` has closed its port.
  void Keep(std::unique_ptr<RtMidiOut> midi) {
    // Its error callback pointed into the port object that is going.
    midi->setErrorCallback(&PrintError, nullptr);
    std::lock_guard<std::mutex> lock(mMutex);
    const Clock::time_point now = Clock::now();
    while (!mKept.empty() && now - mKept.front().closed >= kGrace) mKept.pop_front();
    mKept.push_back({now, std::move(midi)});
  }

private:
  static void PrintError(RtMidiError::Type, const std::string& text, void*) {
    std::fprintf(stderr, "MIDI: %s\n", text.c_str());
  }
  struct Kept {
    Clock::time_point closed;
    std::unique_ptr<RtMidiOut> midi;
  };
  std::mutex mMutex;
  std::deque<Kept> mKept;
};

class RtOutPort final : public RtPorts<RtMidiOut, IMidiOutPort> {
public:
  // `closed`: where the library object goes when the port does (JACK); null
  // deletes it at once.
  explicit RtOutPort(std::shared_ptr<ClosedOutputs> closed) : mClosed(std::move(closed)) {}
  ~RtOutPort() override {
    if (!mMidi) return;
    mMidi->closePort();
    if (mClosed) mClosed->Keep(std::move(mMidi));
  }
  bool Send(const uint8_t* data, size_t size) override {
    mLog.Clear();
    try {
      mMidi->sendMessage(data, size);
    } catch (const RtMidiError&) {
      return false;
    }
    return mLog.FirstFailure(false).empty();
  }

private:
  std::shared_ptr<ClosedOutputs> mClosed;
};

// Both objects on one API. A JACK client that finds no server only warns,
// so the first port listing (which connects) must pass without a report.
MidiObjects Open(RtMidi::Api api, const std::string& inClient, const std::string& outClient) {
  MidiObjects objects;
  const std::string apiName = RtMidi::getApiDisplayName(api);
  auto closed = api == RtMidi::UNIX_JACK ? std::make_shared<ClosedOutputs>() : nullptr;
  auto in = std::make_unique<RtInPort>();
  auto out = std::make_unique<RtOutPort>(closed);
  try {
    in->Attach(std::make_unique<RtMidiIn>(api, inClient));
    in->Log().Clear();
    in->PortCount();
    if (std::string e = in->Log().FirstFailure(true); !e.empty()) {
      objects.errors.push_back(apiName + " input: " + e);
      return objects;
    }
    out->Attach(std::make_unique<RtMidiOut>(api, outClient));
    out->Log().Clear();
    out->PortCount();
    if (std::string e = out->Log().FirstFailure(true); !e.empty()) {
      objects.errors.push_back(apiName + " output: " + e);
      return objects;
    }
  } catch (const RtMidiError& e) {
    objects.errors.push_back(apiName + ": " + e.getMessage());
    return objects;
  }
  objects.in = std::move(in);
  objects.out = std::move(out);
  objects.apiName = apiName;
  objects.moreInputs = [api](const std::string& client) -> std::unique_ptr<IMidiInPort> {
    auto port = std::make_unique<RtInPort>();
    try {
      port->Attach(std::make_unique<RtMidiIn>(api, client));
    } catch (const RtMidiError&) {
      return nullptr;
    }
    return port;
  };
  objects.moreOutputs = [api, closed](const std::string& client) -> std::unique_ptr<IMidiOutPort> {
    auto port = std::make_unique<RtOutPort>(closed);
    try {
      port->Attach(std::make_unique<RtMidiOut>(api, client));
    } catch (const RtMidiError&) {
      return nullptr;
    }
    return port;
  };
  return objects;
}

bool Compiled(RtMidi::Api api) {
  std::vector<RtMidi::Api> apis;
  RtMidi::getCompiledApi(apis);
  for (RtMidi::Api a : apis)
    if (a == api) return true;
  return false;
}

} // namespace

MidiFactory RtMidiFactory(MidiApiChoice choice) {
  return [choice](const std::string& inClient, const std::string& outClient) {
    std::vector<RtMidi::Api> order;
    if (choice != MidiApiChoice::kJack) order.push_back(RtMidi::LINUX_ALSA);
    if (choice != MidiApiChoice::kAlsa) order.push_back(RtMidi::UNIX_JACK);
    MidiObjects result;
    for (RtMidi::Api api : order) {
      // Without the sequencer device ALSA cannot work; trying would only
      // print the library's complaint on every start.
      if (api == RtMidi::LINUX_ALSA && choice == MidiApiChoice::kAuto &&
          ::access("/dev/snd/seq", R_OK | W_OK) != 0) {
        result.errors.push_back("ALSA: no sequencer (/dev/snd/seq)");
        continue;
      }
      if (!Compiled(api)) {
        result.errors.push_back(RtMidi::getApiDisplayName(api) + ": not built into RtMidi");
        continue;
      }
      MidiObjects objects = Open(api, inClient, outClient);
      result.errors.insert(result.errors.end(), objects.errors.begin(), objects.errors.end());
      if (objects.in && objects.out) {
        objects.errors = std::move(result.errors);
        return objects;
      }
    }
    return result;
  };
}

} // namespace zorel
