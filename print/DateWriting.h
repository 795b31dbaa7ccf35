#pragma once

#include <QDate>
#include <QString>

#include <functional>

namespace dayvell::print {

// How printouts and their progress write dates: the program's short date ("Printed " lines) and the
// long date (headers and headings). The main window hands in its own.
struct DateWriting {
    std::function<QString(const QDate&)> shortDate;
    std::function<QString(const QDate&)> longDate;
};

}  // namespace dayvell::print
