/*
 * Converts Markdown to the diary's RTF through a QTextDocument subclass whose loadResource
 * override is the one path by which pictures reach the document. A picture name is resolved
 * against the imported folder and made canonical. It is accepted only if it lands inside that
 * folder, is a regular file and is within the size limit. Each refusal, and each file that does
 * not decode as an image, is noted in leftOut, and that picture gets no resource.
 */
#include "tools/MarkdownEntry.h"

#include "platform/FileSystem.h"
#include "tools/EntryConversion.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextDocument>
#include <QUrl>

namespace dayvell::tools {
namespace {

// The largest entry the diary takes; no picture in one can be larger.
constexpr std::uint64_t kMaximumPictureBytes = std::uint64_t(50) << 20;

// A document that loads the pictures its Markdown names through `pictureBytes`
// alone, never through Qt's own reading of any path or URL.
class ImportedMarkdownDocument : public QTextDocument {
public:
    explicit ImportedMarkdownDocument(const std::filesystem::path& folder) : folder_(folder) {}

    std::vector<std::string> leftOut;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        // Resources other than images, such as style sheets, are given nothing.
        if (type != QTextDocument::ImageResource)
            return {};
        std::string why;
        const QByteArray bytes = pictureBytes(name, why);
        if (!why.empty()) {
            leftOut.push_back("picture " + name.toString().toStdString() + " left out: " + why);
            // An empty QVariant leaves the picture out of the document.
            return {};
        }
        QImage picture;
        if (!picture.loadFromData(bytes)) {
            leftOut.push_back("picture " + name.toString().toStdString() + " left out: not a picture");
            return {};
        }
        return picture;
    }

private:
    QByteArray pictureBytes(const QUrl& name, std::string& why) const
    {
        QString path;
        // A relative URL's path is used as written, and a file URL gives its local path. Any other
        // scheme, such as http, is refused.
        if (name.isRelative())
            path = name.path();
        else if (name.isLocalFile())
            path = name.toLocalFile();
        else {
            why = "only files beside the imported file are read";
            return {};
        }
        // Joined with a relative path, the folder is its base; an absolute path ignores it, and
        // the inside test below then decides.
        const QFileInfo link(QDir(pathText(folder_)), path);
        // canonicalFilePath resolves symbolic links and "..", and is empty when the target does
        // not exist.
        const QString real = link.canonicalFilePath();
        // The trailing slash keeps a sibling such as "pics2" beside "pics" from passing the prefix
        // test.
        const QString inside = QFileInfo(pathText(folder_)).canonicalFilePath() + QLatin1Char('/');
        if (real.isEmpty()) {
            why = "no such file";
            return {};
        }
        if (!real.startsWith(inside)) {
            why = "outside the imported folder";
            return {};
        }
        platform::FileSystem& files = platform::FileSystem::posix();
        const std::filesystem::path file = real.toStdString();
        const std::optional<platform::FileStatus> status = files.status(file);
        // The status is taken of the resolved path, so a link to a device, FIFO or folder is
        // refused here.
        if (!status || status->kind != platform::FileStatus::Kind::File) {
            why = "not a regular file";
            return {};
        }
        if (status->size > kMaximumPictureBytes) {
            why = "larger than an entry may be";
            return {};
        }
        try {
            const std::unique_ptr<platform::File> in = files.open(file, platform::OpenMode::ReadOnly);
            QByteArray bytes(static_cast<qsizetype>(status->size), Qt::Uninitialized);
            // The buffer is cut to what readUpTo returned, so a file that shrank after the status
            // was taken gives only its remaining bytes.
            bytes.resize(static_cast<qsizetype>(in->readUpTo(0, bytes.data(), static_cast<std::size_t>(bytes.size()))));
            return bytes;
        } catch (const std::exception& error) {
            why = error.what();
            return {};
        }
    }

    static QString pathText(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

    std::filesystem::path folder_;
};

}  // namespace

MarkdownEntry markdownToRtf(const QString& markdown, const std::filesystem::path& importedFolder)
{
    ImportedMarkdownDocument document(importedFolder);
    useDiaryFont(document);
    document.setMarkdown(markdown);
    // leftOut is moved out only after documentToRtf has run, so refusals from loads during
    // conversion are included.
    MarkdownEntry entry{documentToRtf(document), {}};
    entry.leftOut = std::move(document.leftOut);
    return entry;
}

}  // namespace dayvell::tools
