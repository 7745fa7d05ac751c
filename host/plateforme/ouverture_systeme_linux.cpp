#include "host/plateforme/ouverture_systeme.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>

extern char** environ;

namespace velkor {

namespace {
constexpr const char* gestionnaire_bureau = "xdg-open";
}

std::optional<std::string> ouvrir_avec_systeme(const std::string& cible) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The handler's chatter has nowhere to go in a windowed program.
    for (int fd : {0, 1, 2})
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                         0);

    // "--" is not understood by xdg-open; a target starting with "-" cannot come from
    // the commands (absolute paths and https addresses only), so none is added.
    char* const arguments[] = {const_cast<char*>(gestionnaire_bureau),
                               const_cast<char*>(cible.c_str()), nullptr};
    pid_t pid = 0;
    const int code = posix_spawnp(&pid, gestionnaire_bureau, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (code != 0) return std::generic_category().message(code);

    // Nobody waits for the handler, but its exit status must still be collected.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return std::nullopt;
}

} // namespace velkor
