// What the window prints from an encrypted diary: the PDF holds the entry on
// purpose, but neither it, nor the diary's folder, nor a temporary file holds
// the password or (outside the PDF) the entry in plain form, and the PDF is
// its owner's only.

#include "PasswordScreenFixture.h"

#include "print/TPrintStatusForm.h"

#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QPrinter>

#include <sys/stat.h>

using namespace dayvell;
using namespace dayvell::testing;

using PrivateOutputTest = PasswordScreenTest;

namespace {

// TMPDIR pointed at a folder of the test's, for as long as it lives.
class TemporaryPlace {
public:
    explicit TemporaryPlace(const QString& path) : saved_(qgetenv("TMPDIR"))
    {
        QDir().mkpath(path);
        qputenv("TMPDIR", QFile::encodeName(path));
    }
    ~TemporaryPlace()
    {
        if (saved_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
    }

private:
    QByteArray saved_;
};

// Every file under `top`, with its bytes.
std::map<QString, QByteArray> filesUnder(const QString& top)
{
    std::map<QString, QByteArray> files;
    QDirIterator walk(top, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        QFile file(walk.next());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        files[file.fileName()] = file.readAll();
    }
    return files;
}

}  // namespace

TEST_F(PrivateOutputTest, PrintingAnEncryptedEntryToPdfLeavesThePasswordNowhere)
{
    makeLockedDiary();
    const QString output = QDir(folder.path()).filePath("printed");
    const QString temporary = QDir(folder.path()).filePath("tmp");
    QDir().mkpath(output);
    const TemporaryPlace temporaryPlace(temporary);
    start();
    typeOnPanel(kPassword);
    expectOpen();
    window->Printer().setOutputFormat(QPrinter::PdfFormat);
    const QString chosen = QDir(output).filePath("entry.pdf");

    QStringList statuses;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(chosen);
            static_cast<QDialog*>(files)->accept();
        } else if (auto* form = qobject_cast<print::TPrintStatusForm*>(modal);
                   form && part<QPushButton>(*form, "CancelButton")->text() == "OK") {
            statuses << part<QLabel>(*form, "printerstatus")->text();
            part<QPushButton>(*form, "CancelButton")->click();
        }
    });
    user.start(10);
    part<QAction>(*window, "PrintcurrentEntryOnly")->trigger();
    user.stop();
    ASSERT_EQ(statuses, QStringList{"Completed"});
    quit();

    const QByteArray password = kPassword.toUtf8();
    const QByteArray scrambled = EncryptString(password);
    for (const QString& top : {QString(folder.path()), temporary}) {
        for (const auto& [path, bytes] : filesUnder(top)) {
            if (path.startsWith(output))
                continue;
            SCOPED_TRACE(path.toStdString());
            EXPECT_FALSE(bytes.contains(password));
            EXPECT_FALSE(bytes.contains(scrambled));
            EXPECT_FALSE(bytes.contains("Today's words"));
        }
    }
    const auto printed = filesUnder(output);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_FALSE(printed.begin()->second.contains(password));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(chosen).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}
