/*
 * Starts a program with fork and execv, feeds it standard input from a temporary file and collects
 * its two output streams through pipes. The parent reads until both pipes close and only then
 * waits for the child, so the result holds the whole output along with the way the program ended.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>

#include "support/temp_dir.h"

namespace kuis::testing {

std::filesystem::path builtProgram(const std::string& relative) {
  return std::filesystem::path(KUIS_BINARY_DIR) / relative;
}

ToolRun runTool(const ToolLaunch& launch) {
  TempDir io;
  const std::filesystem::path inputPath = io.path() / "in";
  std::ofstream(inputPath, std::ios::binary) << launch.input;
  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    throw std::runtime_error("cannot make pipes");
  }
  // argp points into argv's strings, so argv must not change once the pointers are taken.
  std::vector<std::string> argv{launch.program.string()};
  argv.insert(argv.end(), launch.args.begin(), launch.args.end());
  std::vector<char*> argp;
  for (std::string& arg : argv) argp.push_back(arg.data());
  argp.push_back(nullptr);

  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    const int in = ::open(inputPath.c_str(), O_RDONLY | O_CLOEXEC);
    // dup2 clears close-on-exec on the copies, so the program keeps descriptors 0 to 2 but none of
    // the pipe originals.
    if (in < 0 || ::dup2(in, 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0) {
      ::_exit(126);
    }
    for (const std::string& pair : launch.env) {
      const std::size_t eq = pair.find('=');
      ::setenv(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str(), 1);
    }
    // Set in the child, so the test process stays unlimited; pipes don't count towards it, so
    // output still arrives with a limit of 0.
    if (launch.fileSizeLimit) {
      const rlimit limit{*launch.fileSizeLimit, *launch.fileSizeLimit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::execv(argp[0], argp.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);

  ToolRun run;
  // Both pipes are polled together, since a program blocked on a full one would never finish the
  // other.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&run.out, &run.err};
  bool terminated = false;
  int open = 2;
  while (open > 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        ::close(fds[i].fd);
        // poll skips negative descriptors.
        fds[i].fd = -1;
        --open;
        continue;
      }
      into[i]->append(buffer, static_cast<std::size_t>(got));
      // The child is not yet waited for, so its pid can't have been reused.
      if (i == 1 && !terminated && launch.terminateWhen && launch.terminateWhen(run.err)) {
        terminated = true;
        ::kill(child, SIGTERM);
      }
    }
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.exited = WIFEXITED(status);
  run.status = run.exited ? WEXITSTATUS(status) : -1;
  run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return run;
}

}  // namespace kuis::testing
