// rtfroundtrip IN OUT: reads an RTF file into a document and writes the document out again as RTF.
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char** argv)
{
    // Exit codes are 2 for wrong usage, 1 for a read or write failure, and 0 for success.
    if (argc != 3) {
        std::fprintf(stderr, "usage: rtfroundtrip IN OUT\n");
        return 2;
    }
    // Must come before the QGuiApplication is constructed, which reads it. It overrides any value
    // already set in the environment.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    QFile input(QString::fromLocal8Bit(argv[1]));
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rtfroundtrip: cannot read %s: %s\n", argv[1], qPrintable(input.errorString()));
        return 1;
    }
    QTextDocument document;
    // Set before readRtf, so text that the reader leaves without a font of its own falls back to
    // Arial 10.
    document.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    dayvell::rtf::readRtf(input.readAll(), document);

    QFile output(QString::fromLocal8Bit(argv[2]));
    const QByteArray rtf = dayvell::rtf::writeRtf(document);
    // A short write or a failed flush counts as failure, the same as a failed open.
    if (!output.open(QIODevice::WriteOnly) || output.write(rtf) != rtf.size() || !output.flush()) {
        std::fprintf(stderr, "rtfroundtrip: cannot write %s: %s\n", argv[2], qPrintable(output.errorString()));
        return 1;
    }
    return 0;
}
