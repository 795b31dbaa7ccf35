#include "tools/DiaryPassword.h"

#include "tools/ToolError.h"

#include <cstdio>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace dayvell::tools {

namespace {

// The longest password line read; a longer one is cut there.
constexpr std::size_t kMaximumLine = 1024;

// One line from `readByte` (false at the end), without its line end, read
// straight into locked memory; nothing when the input ended before any byte.
template <typename ReadByte>
std::optional<engine::Secret> readLine(ReadByte readByte)
{
    engine::Secret buffer = engine::Secret::zeros(kMaximumLine);
    std::size_t length = 0;
    char c = 0;
    bool any = false;
    while (readByte(c)) {
        any = true;
        if (c == '\n')
            break;
        if (length < kMaximumLine)
            buffer.data()[length++] = static_cast<unsigned char>(c);
    }
    c = 0;
    if (!any)
        return std::nullopt;
    if (length > 0 && buffer.data()[length - 1] == '\r')
        --length;
    return engine::Secret(buffer.view().substr(0, length));
}

}  // namespace

engine::Secret askDiaryPassword(const ToolContext& context, bool fromStandardInput,
                                const std::function<bool(std::string_view)>& accepts, const char* refusal)
{
    std::optional<engine::Secret> password =
        context.readPassword ? context.readPassword(fromStandardInput) : std::nullopt;
    if (!password || password->empty())
        throw ToolError("The diary is encrypted and no password was given (type it when asked, or pass it on "
                        "standard input with --password-stdin)");
    if (!accepts(password->view()))
        throw ToolError(refusal);
    return std::move(*password);
}

std::optional<engine::Secret> readPasswordFromTerminal(const char* prompt)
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
    std::optional<engine::Secret> line = readLine([fd](char& c) { return ::read(fd, &c, 1) == 1; });
    if (isTerminal)
        ::tcsetattr(fd, TCSAFLUSH, &saved);
    ::close(fd);
    // An empty line typed on the terminal is an empty password, not none.
    return line ? std::move(line) : std::optional<engine::Secret>(engine::Secret());
}

std::optional<engine::Secret> readPasswordFromStandardInput()
{
    // Unbuffered reads: no copy of the line stays in a stream buffer.
    return readLine([](char& c) { return ::read(STDIN_FILENO, &c, 1) == 1; });
}

}  // namespace dayvell::tools
