/*
 * Keeps one running instance per folder. Acquire takes an exclusive, non-blocking flock on the
 * lock file and, once it holds it, replaces any leftover socket file with a new listening Unix
 * socket. Serve puts that socket into the GLib main loop: OnListen accepts each pending connection
 * into a Client, and OnClientInput collects bytes up to a newline, passes the line to the handler,
 * sends the reply in one bounded blocking write and closes. Ask is the other end: it connects,
 * sends one line, half-closes and reads until the server closes or its deadline passes.
 */
#include "app/window/SingleInstance.h"

#include <glib-unix.h>
#include <glib.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace zorel::window {

namespace {

constexpr const char* kLockName = "ZorelControl.lock";
constexpr const char* kSocketName = "ZorelControl.socket";
// A request is one short line; anything longer is not ours.
constexpr size_t kMaxRequest = 256;
// How long, in seconds, the single reply write may block (SO_SNDTIMEO) before it gives up.
constexpr int kReplyTimeoutSeconds = 2;

// Fails when the path and its terminating NUL do not fit in sun_path; a 108-byte sun_path takes
// paths of at most 107 characters.
bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// Only an existing directory counts; a null or empty value is false, so an unset or empty variable
// falls back to the library root.
bool IsFolder(const char* path) {
  struct stat st {};
  return path != nullptr && *path != '\0' && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Loops over partial sends and retries on EINTR; on any other error, or a zero-byte send, it stops
// without reporting.
void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // A peer that has gone must not end this process with SIGPIPE.
    const ssize_t n = ::send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

} // namespace

// One accepted connection: `source` is its GLib watch id and `request` gathers the bytes read so
// far.
struct SingleInstance::Client {
  SingleInstance* owner;
  int fd;
  unsigned source = 0;
  std::string request;
};

std::string SingleInstance::DefaultFolder(const std::string& libraryRoot) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return IsFolder(runtime) ? std::string(runtime) : libraryRoot;
}

SingleInstance::SingleInstance(std::string folder)
    : mLockPath(folder + "/" + kLockName), mSocketPath(folder + "/" + kSocketName) {}

// Each client's watch is removed before the client is freed, so no callback can reach a deleted
// Client; CloseClient erases it from the set, which ends the loop.
SingleInstance::~SingleInstance() {
  while (!mClients.empty()) {
    Client* c = *mClients.begin();
    g_source_remove(c->source);
    CloseClient(c);
  }
  if (mListenSource != 0) g_source_remove(mListenSource);
  if (mListenFd >= 0) {
    ::close(mListenFd);
    ::unlink(mSocketPath.c_str());
  }
  // Closing the file releases the lock.
  if (mLockFd >= 0) ::close(mLockFd);
}

bool SingleInstance::Acquire(std::string& error) {
  error.clear();
  // The folder is the lock path up to its last '/'; it is created with its parents, readable only
  // by the user.
  const std::string folder = mLockPath.substr(0, mLockPath.rfind('/'));
  g_mkdir_with_parents(folder.c_str(), 0700);
  const int fd = ::open(mLockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = mLockPath + ": " + std::strerror(errno);
    return false;
  }
  // With LOCK_NB a lock already held fails at once with EWOULDBLOCK; that case returns false with
  // `error` left empty, while any other failure fills `error`.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) error = mLockPath + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  mLockFd = fd;

  sockaddr_un address{};
  if (!FillAddress(mSocketPath, address)) {
    error = mSocketPath + ": the path is too long for a socket";
    return true; // still the one instance; later starts just cannot reach it
  }
  // Whatever socket file is there belongs to an instance that has gone: the
  // lock was free.
  ::unlink(mSocketPath.c_str());
  // Non-blocking, so OnListen's accept loop ends with EAGAIN instead of waiting.
  mListenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (mListenFd < 0 ||
      ::bind(mListenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(mListenFd, 8) != 0) {
    // A failed socket, bind or listen still leaves the lock held: Acquire returns true with
    // mListenFd at -1, and Serve then adds no watch.
    error = mSocketPath + ": " + std::strerror(errno);
    if (mListenFd >= 0) ::close(mListenFd);
    mListenFd = -1;
  }
  return true;
}

void SingleInstance::Serve(std::function<std::string(const std::string&)> handler) {
  mHandler = std::move(handler);
  // The handler is replaced on each call, but the watch is added only once, and only when a socket
  // listens.
  if (mListenFd < 0 || mListenSource != 0) return;
  mListenSource =
      g_unix_fd_add(mListenFd, G_IO_IN, reinterpret_cast<GUnixFDSourceFunc>(&OnListen), this);
}

int SingleInstance::OnListen(int fd, unsigned, void* data) {
  auto* self = static_cast<SingleInstance*>(data);
  for (;;) {
    const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (client < 0) break;
    auto* c = new Client{self, client, 0, {}};
    self->mClients.insert(c);
    // HUP and ERR are watched too, so a client that closes or fails is answered and freed, not
    // left in mClients.
    c->source = g_unix_fd_add(client, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                              reinterpret_cast<GUnixFDSourceFunc>(&OnClientInput), c);
  }
  return G_SOURCE_CONTINUE;
}

int SingleInstance::OnClientInput(int fd, unsigned, void* data) {
  auto* c = static_cast<Client*>(data);
  char buffer[128];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      c->request.append(buffer, static_cast<size_t>(n));
      // Past kMaxRequest, reading stops and only what has already arrived is looked at.
      if (c->request.size() > kMaxRequest) break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // No more data for now and no newline yet: the watch stays, to read again when more comes.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (c->request.find('\n') == std::string::npos) return G_SOURCE_CONTINUE;
    }
    break; // end of the request, an error, or a line complete
  }
  std::string reply;
  // Only the text before the first newline reaches the handler; without a newline, or without a
  // handler, the reply is empty and the connection is just closed.
  const size_t end = c->request.find('\n');
  if (end != std::string::npos && c->owner->mHandler) {
    reply = c->owner->mHandler(c->request.substr(0, end));
  }
  // The reply goes out in one blocking write, bounded in time, so a client
  // that stops reading cannot hold the window for long.
  const int flags = ::fcntl(fd, F_GETFL);
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  timeval timeout{kReplyTimeoutSeconds, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  WriteAll(fd, reply);
  // Frees the client; returning G_SOURCE_REMOVE lets GLib drop the watch whose id the freed client
  // held.
  c->owner->CloseClient(c);
  return G_SOURCE_REMOVE;
}

void SingleInstance::CloseClient(Client* client) {
  mClients.erase(client);
  ::close(client->fd);
  delete client;
}

std::optional<std::string> SingleInstance::Ask(const std::string& request, int waitMs,
                                               bool waitForListener) const {
  sockaddr_un address{};
  if (!FillAddress(mSocketPath, address)) return std::nullopt;
  // One deadline covers both the connect retries and the wait for the reply.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      WriteAll(fd, request + "\n");
      ::shutdown(fd, SHUT_WR);
      std::string reply;
      char buffer[4096];
      for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd p{fd, POLLIN, 0};
        // Waits at most the time left; once the deadline has passed the timeout is 0 and poll
        // returns at once.
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
        if (ready < 0 && errno == EINTR) continue;
        // A timeout or a poll error gives nullopt, even when part of a reply has already arrived.
        if (ready <= 0) break;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // End of stream marks the end of the reply, which is returned even when empty.
        if (n <= 0) {
          ::close(fd);
          return reply;
        }
        reply.append(buffer, static_cast<size_t>(n));
      }
      ::close(fd);
      return std::nullopt;
    }
    ::close(fd);
    // The running instance may not be listening yet.
    if (!waitForListener || std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    // Retries every 50 ms until the deadline: with waitMs 1000 that is about 20 attempts.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

} // namespace zorel::window
