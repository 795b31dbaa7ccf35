#include "editor/rtf/RtfDestinations.h"

#include "editor/rtf/RtfFieldInstruction.h"
#include "editor/rtf/RtfTokenizer.h"

namespace dayvell::rtf {

namespace {

constexpr int maxFontNameLength = 256;

}

void RtfFontTableReader::word(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::Font:
        m_font = parameter;
        m_nameComplete = false;
        m_tables.declareFont(parameter).name.clear();
        break;
    case RtfKeyword::FontCharset:
        if (m_font >= 0) {
            const int codePage = codePageOfCharset(parameter);
            if (codePage != 0)
                m_tables.declareFont(m_font).codePage = codePage;
        }
        break;
    case RtfKeyword::FontCodePage:
        if (m_font >= 0 && parameter > 0)
            m_tables.declareFont(m_font).codePage = parameter;
        break;
    default:
        break;
    }
}

void RtfFontTableReader::nameBytes(QByteArrayView bytes)
{
    if (m_font < 0 || m_nameComplete)
        return;
    const qsizetype end = bytes.indexOf(';');
    RtfFont& font = m_tables.declareFont(m_font);
    const QByteArrayView name = end < 0 ? bytes : bytes.first(end);
    if (font.name.size() < maxFontNameLength) {
        const int codePage = font.codePage != 0 ? font.codePage : m_tables.codePage();
        m_decoder.decode(name.first(qMin<qsizetype>(name.size(), maxFontNameLength)), codePage, font.name);
    }
    if (end >= 0) {
        m_nameComplete = true;
        font.name = font.name.trimmed();
    }
}

void RtfFontTableReader::nameCharacter(char16_t character)
{
    if (m_font >= 0 && !m_nameComplete)
        m_tables.declareFont(m_font).name.append(QChar(character));
}

void RtfColourTableReader::word(RtfKeyword keyword, int parameter)
{
    const int component = qBound(0, parameter, 255);
    switch (keyword) {
    case RtfKeyword::Red:
        m_red = component;
        m_given = true;
        break;
    case RtfKeyword::Green:
        m_green = component;
        m_given = true;
        break;
    case RtfKeyword::Blue:
        m_blue = component;
        m_given = true;
        break;
    default:
        break;
    }
}

void RtfColourTableReader::bytes(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        if (byte != ';')
            continue;
        m_tables.addColour(m_given ? QColor(m_red, m_green, m_blue) : QColor());
        m_red = m_green = m_blue = 0;
        m_given = false;
    }
}

void RtfPictureReader::start(std::size_t groupDepth)
{
    m_picture = RtfPicture();
    m_groupDepth = groupDepth;
    m_pendingNibble = -1;
}

void RtfPictureReader::word(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::PngBlip:
        m_picture.format = RtfPictureFormat::Png;
        break;
    case RtfKeyword::JpegBlip:
        m_picture.format = RtfPictureFormat::Jpeg;
        break;
    case RtfKeyword::DeviceIndependentBitmap:
        m_picture.format = RtfPictureFormat::Bitmap;
        break;
    case RtfKeyword::WindowsMetafile:
        m_picture.format = RtfPictureFormat::Metafile;
        break;
    case RtfKeyword::OtherPictureFormat:
        m_picture.format = RtfPictureFormat::Unsupported;
        break;
    case RtfKeyword::PictureGoalWidth:
        m_picture.goalWidthTwips = qBound(0, parameter, maxLengthTwips);
        break;
    case RtfKeyword::PictureGoalHeight:
        m_picture.goalHeightTwips = qBound(0, parameter, maxLengthTwips);
        break;
    case RtfKeyword::PictureScaleX:
        m_picture.scaleXPercent = qBound(1, parameter, 1000);
        break;
    case RtfKeyword::PictureScaleY:
        m_picture.scaleYPercent = qBound(1, parameter, 1000);
        break;
    default:
        break;
    }
}

void RtfPictureReader::hexDigits(QByteArrayView digits)
{
    for (const char digit : digits) {
        const int nibble = hexDigitValue(digit);
        if (nibble < 0)
            continue;
        if (m_pendingNibble < 0) {
            m_pendingNibble = nibble;
        } else {
            m_picture.data.append(static_cast<char>(m_pendingNibble * 16 + nibble));
            m_pendingNibble = -1;
        }
    }
}

const RtfPicture* RtfPictureReader::picture() const
{
    if (m_picture.format == RtfPictureFormat::Unsupported || m_picture.data.isEmpty())
        return nullptr;
    return &m_picture;
}

int RtfFieldReader::open()
{
    m_instructions.append(QString());
    m_links.append(unparsed);
    return static_cast<int>(m_instructions.size() - 1);
}

QString* RtfFieldReader::instruction(int field)
{
    if (field < 0 || field >= m_instructions.size())
        return nullptr;
    return &m_instructions[field];
}

int RtfFieldReader::link(int field)
{
    if (m_links[field] == unparsed) {
        const QString target = hyperlinkTarget(m_instructions[field]);
        m_links[field] = target.isEmpty() ? -1 : m_tables.addLink(target);
    }
    return m_links[field];
}

}
