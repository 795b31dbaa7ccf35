#pragma once

#include <QObject>

#include <stdexcept>
#include <string>

namespace dayvell::testing {

// The one child of `owner` with the object name `name`, found as the user
// interface names it; a missing or doubled name is a test failure, not a
// null pointer.
template <class Part>
Part* part(const QObject& owner, const char* name)
{
    const auto found = owner.findChildren<Part*>(QString::fromLatin1(name));
    if (found.size() != 1)
        throw std::logic_error(std::to_string(found.size()) + " parts named " + name + " in " +
                               owner.objectName().toStdString());
    return found.front();
}

template <class Part, class Owner>
Part* part(const Owner* owner, const char* name)
{
    return part<Part>(static_cast<const QObject&>(*owner), name);
}

}  // namespace dayvell::testing
