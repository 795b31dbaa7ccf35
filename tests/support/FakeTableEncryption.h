#pragma once

#include "privacy/TableEncryption.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <string>

namespace dayvell::testing {

// A table that records what it is asked, in order, and keeps the password
// its entries are encrypted under (empty: plain).
class FakeTableEncryption : public TableEncryption {
public:
    bool isEncrypted() const override { return !sealedUnder.empty(); }
    bool checkPassword(std::string_view candidate) const override
    {
        // With nothing sealed, every candidate passes, the empty one included.
        return sealedUnder.empty() || candidate == sealedUnder;
    }
    PasswordHashCost keyCost() const override { return {1, 8192}; }
    void setPassword(std::string_view password) override
    {
        steps << "password " + text(password);
        password_ = password;
    }
    void refresh() override { steps << "refresh"; }
    void decryptAll(const Progress& progress) override
    {
        run("decrypt", progress);
        sealedUnder.clear();
    }
    void encryptAll(const Progress& progress) override
    {
        run("encrypt", progress);
        // Seals under whatever `setPassword` last gave; if it was never called this stays empty
        // and `isEncrypted` stays false.
        sealedUnder = password_;
    }
    void reencryptAll(std::string_view newPassword, const Progress& progress) override
    {
        // The step text carries the new password, as in "reencrypt new", so a test can match it
        // exactly against `failOn`.
        run("reencrypt " + text(newPassword), progress);
        sealedUnder = newPassword;
        password_ = newPassword;
    }

    QStringList steps;
    std::string sealedUnder;
    std::function<void(const QString& step)> duringWork;
    QString failOn;

private:
    static QString text(std::string_view bytes)
    {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

    void run(const QString& step, const Progress& progress)
    {
        // The step is recorded before the check against `failOn`, so a failed call still shows in
        // `steps`; the caller's change to `sealedUnder` comes after `run` and is skipped when it
        // throws.
        steps << step;
        if (step == failOn)
            throw std::runtime_error("disk full while writing DAYVELL.FPT");
        // `duringWork` runs after each progress report, so a test can act while the work is part
        // done, for instance at 40 percent.
        for (int percent : {0, 40, 100}) {
            progress(percent);
            if (duringWork)
                duringWork(step);
        }
    }

    std::string password_;
};

}  // namespace dayvell::testing
