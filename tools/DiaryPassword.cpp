#include "tools/DiaryPassword.h"

#include "tools/ToolError.h"

#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace dayvell::tools {

std::string askDiaryPassword(const ToolContext& context, bool fromStandardInput,
                             const std::function<bool(const std::string&)>& accepts)
{
    const std::optional<std::string> password =
        context.readPassword ? context.readPassword(fromStandardInput) : std::nullopt;
    if (!password || password->empty())
        throw ToolError("The diary is encrypted and no password was given (type it when asked, or pass it on "
                        "standard input with --password-stdin)");
    if (!accepts(*password))
        throw ToolError("Wrong password; nothing was changed");
    return *password;
}

std::optional<std::string> readPasswordFromTerminal(const char* prompt)
{
    const int fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    termios saved{};
    const bool isTerminal = ::tcgetattr(fd, &saved) == 0;
    if (isTerminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd, TCSAFLUSH, &quiet);
    }
    (void)!::write(fd, prompt, std::char_traits<char>::length(prompt));
    std::string line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line.push_back(c);
    if (isTerminal)
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    ::close(fd);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace dayvell::tools
