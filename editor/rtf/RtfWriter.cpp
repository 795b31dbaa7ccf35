#include "editor/rtf/RtfWriter.h"

#include "editor/rtf/RtfDocumentWriter.h"

namespace dayvell::rtf {

QByteArray writeRtf(const QTextDocument& document)
{
    return RtfDocumentWriter(document).write();
}

}
