#pragma once

#include "store/engine/TableOptions.h"
#include "support/FixedClock.h"

#include <QDate>

namespace dayvell::testing {

// A day the diary's table takes for today: its clock stands at that day's
// noon, so that what the storage does "today" (the page it opens on, the
// header's date of last change) is the same on every run.
class TableDay {
public:
    explicit TableDay(const QDate& today) : clock_(today) {}

    // `options` with their clock set to this day.
    engine::TableOptions options(engine::TableOptions options = {}) const
    {
        options.timeSource = &clock_;
        return options;
    }

private:
    FixedClock clock_;
};

}  // namespace dayvell::testing
