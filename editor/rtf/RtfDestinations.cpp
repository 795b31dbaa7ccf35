#include "editor/rtf/RtfDestinations.h"

#include "editor/rtf/RtfFieldInstruction.h"
#include "editor/rtf/RtfTokenizer.h"

namespace dayvell::rtf {

namespace {

constexpr int maxFontNameLength = 256;

}

void RtfFontTableReader::start()
{
    completeName();
    m_font = -1;
}

void RtfFontTableReader::word(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::Font:
        completeName();
        m_font = parameter;
        m_nameComplete = false;
        m_tables.declareFont(parameter).name.clear();
        break;
    case RtfKeyword::FontCharset:
        if (m_font >= 0) {
            m_tables.declareFont(m_font).symbolCharset = parameter == 2;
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
    if (end >= 0)
        completeName();
}

// A symbol font is known by its name, so its text can be read as the characters it shows only once the
// name is whole, and only by the name as it will be written back.
void RtfFontTableReader::completeName()
{
    if (m_font < 0 || m_nameComplete)
        return;
    m_nameComplete = true;
    RtfFont& font = m_tables.declareFont(m_font);
    font.name.removeIf([](QChar character) { return character.unicode() < 0x20; });   // not written back
    font.name = font.name.trimmed();
    font.symbols = symbolFontOf(font.name, font.symbolCharset);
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

namespace {

RtfNumbering numberingOfFormat(int format)
{
    switch (format) {
    case 0: return RtfNumbering::Decimal;
    case 1: return RtfNumbering::UpperRoman;
    case 2: return RtfNumbering::LowerRoman;
    case 3: return RtfNumbering::UpperLetter;
    case 4: return RtfNumbering::LowerLetter;
    case 23: return RtfNumbering::Bullet;
    case 255: return RtfNumbering::None;
    default: return RtfNumbering::Decimal;   // the many other number forms are shown as decimals
    }
}

constexpr int maxListLevels = 9;

}

void RtfListTableReader::listWord(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::List:
        m_levels.clear();
        m_inLevel = false;
        break;
    case RtfKeyword::ListLevel:
        finishLevel();
        m_level = RtfListLevel();
        m_level.numbering = RtfNumbering::Decimal;
        m_levelText.clear();
        m_inLevel = true;
        break;
    case RtfKeyword::LevelNumbering:
        m_level.numbering = numberingOfFormat(parameter);
        break;
    case RtfKeyword::LevelStart:
        m_level.start = qBound(0, parameter, 32767);
        break;
    case RtfKeyword::ListId:
        finishLevel();
        m_tables.defineList(parameter, m_levels);
        m_levels.clear();
        break;
    default:
        break;
    }
}

void RtfListTableReader::overrideWord(RtfKeyword keyword, int parameter)
{
    if (keyword == RtfKeyword::ListId)
        m_overrideListId = parameter;
    else if (keyword == RtfKeyword::ListOverrideNumber)
        m_tables.addListOverride(parameter, m_overrideListId);
}

QString* RtfListTableReader::startLevelText()
{
    m_levelText.clear();
    return &m_levelText;
}

// The text before the first level number is the prefix, the text after the last one the suffix; a
// bullet's text is its prefix.
void RtfListTableReader::finishLevel()
{
    if (!m_inLevel)
        return;
    m_inLevel = false;
    QString text = m_levelText;
    if (!text.isEmpty()) {
        const int length = text.front().unicode();
        text = text.mid(1, length);
    }
    if (const qsizetype end = text.indexOf(u';'); end >= 0)
        text.truncate(end);
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() < maxListLevels) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        m_level.prefix = text;
    } else {
        m_level.prefix = text.first(first);
        m_level.suffix = text.sliced(last + 1);
    }
    if (m_levels.size() < maxListLevels)
        m_levels.append(m_level);
}

void RtfParagraphListReader::start()
{
    m_list = RtfListLevel();
    m_level = 0;
}

void RtfParagraphListReader::word(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::ParagraphListBody:
        if (m_list.numbering == RtfNumbering::None)
            m_list.numbering = RtfNumbering::Decimal;
        break;
    case RtfKeyword::ParagraphListBullet:
        m_list.numbering = RtfNumbering::Bullet;
        break;
    case RtfKeyword::ParagraphListLevel:
        m_level = qBound(0, parameter - 1, maxListLevels - 1);
        if (m_list.numbering == RtfNumbering::None)
            m_list.numbering = RtfNumbering::Decimal;
        break;
    case RtfKeyword::ParagraphListDecimal: m_list.numbering = RtfNumbering::Decimal; break;
    case RtfKeyword::ParagraphListUpperRoman: m_list.numbering = RtfNumbering::UpperRoman; break;
    case RtfKeyword::ParagraphListLowerRoman: m_list.numbering = RtfNumbering::LowerRoman; break;
    case RtfKeyword::ParagraphListUpperLetter: m_list.numbering = RtfNumbering::UpperLetter; break;
    case RtfKeyword::ParagraphListLowerLetter: m_list.numbering = RtfNumbering::LowerLetter; break;
    case RtfKeyword::ParagraphListStart:
        m_list.start = qBound(0, parameter, 32767);
        break;
    default:
        break;
    }
}

void RtfParagraphListReader::finish(RtfParagraphState& paragraph) const
{
    paragraph.paragraphList = m_list;
    paragraph.paragraphListLevel = m_level;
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
