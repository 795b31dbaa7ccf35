/*
 * Reads the RTF groups that hold no body text: the font, colour and list tables, list overrides,
 * pictures, old-style paragraph numbering and fields. Each reader gets the keywords and text of
 * its group from the caller and keeps the entry being built in its own members; most store
 * finished entries through tables_, while the paragraph numbering reader copies into a paragraph
 * state. Entries close on ';' or on the keyword that opens the next one, so calls must come in
 * document order.
 */
#include "editor/rtf/RtfDestinations.h"

#include "editor/rtf/RtfFieldInstruction.h"
#include "editor/rtf/RtfTokenizer.h"

namespace dayvell::rtf {

namespace {

constexpr int kMaxFontNameLength = 256;

}

void RtfFontTableReader::start()
{
    // Closes a name left open before, then ignores text until a Font keyword gives a number.
    completeName();
    font_ = -1;
}

void RtfFontTableReader::word(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::Font:
        // A new font closes the previous one's name even without its ';', and clears its own name.
        completeName();
        font_ = parameter;
        nameComplete_ = false;
        tables_.declareFont(parameter).name.clear();
        break;
    case RtfKeyword::FontCharset:
        if (font_ >= 0) {
            // Charset 2 marks a symbol font; a charset sets the code page only when
            // codePageOfCharset knows it, and otherwise the font's code page stays.
            tables_.declareFont(font_).symbolCharset = parameter == 2;
            const int codePage = codePageOfCharset(parameter);
            if (codePage != 0)
                tables_.declareFont(font_).codePage = codePage;
        }
        break;
    case RtfKeyword::FontCodePage:
        // Whichever of the charset and code page keywords comes last decides the code page.
        if (font_ >= 0 && parameter > 0)
            tables_.declareFont(font_).codePage = parameter;
        break;
    default:
        break;
    }
}

void RtfFontTableReader::nameBytes(QByteArrayView bytes)
{
    if (font_ < 0 || nameComplete_)
        return;
    const qsizetype end = bytes.indexOf(';');
    RtfFont& font = tables_.declareFont(font_);
    const QByteArrayView name = end < 0 ? bytes : bytes.first(end);
    // Once the name has 256 characters, later chunks are dropped. The check comes before appending
    // and each chunk is cut to 256 bytes, so a 250-character name can still grow to about 506.
    if (font.name.size() < kMaxFontNameLength) {
        const int codePage = font.codePage != 0 ? font.codePage : tables_.codePage();
        decoder_.decode(name.first(qMin<qsizetype>(name.size(), kMaxFontNameLength)), codePage, font.name);
    }
    // A ';' completes the name; text after it is ignored until the next Font keyword.
    if (end >= 0)
        completeName();
}

// A symbol font is known by its name, so its text can be read as the characters it shows only once the
// name is whole, and only by the name as it will be written back.
void RtfFontTableReader::completeName()
{
    if (font_ < 0 || nameComplete_)
        return;
    nameComplete_ = true;
    RtfFont& font = tables_.declareFont(font_);
    font.name.removeIf([](QChar character) { return character.unicode() < 0x20; });  // not written back
    font.name = font.name.trimmed();
    // symbols is worked out once, from the cleaned name and the charset.
    font.symbols = symbolFontOf(font.name, font.symbolCharset);
}

void RtfFontTableReader::nameCharacter(char16_t character)
{
    if (font_ >= 0 && !nameComplete_)
        tables_.declareFont(font_).name.append(QChar(character));
}

void RtfColourTableReader::word(RtfKeyword keyword, int parameter)
{
    // Components are clamped, so 300 counts as 255 and -5 as 0.
    const int component = qBound(0, parameter, 255);
    switch (keyword) {
    case RtfKeyword::Red:
        red_ = component;
        given_ = true;
        break;
    case RtfKeyword::Green:
        green_ = component;
        given_ = true;
        break;
    case RtfKeyword::Blue:
        blue_ = component;
        given_ = true;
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
        // Each ';' closes an entry; an entry without any component keyword is an invalid QColor
        // rather than black. Components reset to 0, so one left out of the next entry is 0, not
        // the previous value.
        tables_.addColour(given_ ? QColor(red_, green_, blue_) : QColor());
        red_ = green_ = blue_ = 0;
        given_ = false;
    }
}

void RtfPictureReader::start(std::size_t groupDepth)
{
    picture_ = RtfPicture();
    groupDepth_ = groupDepth;
    pendingNibble_ = -1;
}

void RtfPictureReader::word(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::PngBlip:
        picture_.format = RtfPictureFormat::Png;
        break;
    case RtfKeyword::JpegBlip:
        picture_.format = RtfPictureFormat::Jpeg;
        break;
    case RtfKeyword::DeviceIndependentBitmap:
        picture_.format = RtfPictureFormat::Bitmap;
        break;
    case RtfKeyword::WindowsMetafile:
        picture_.format = RtfPictureFormat::Metafile;
        break;
    case RtfKeyword::OtherPictureFormat:
        picture_.format = RtfPictureFormat::Unsupported;
        break;
    case RtfKeyword::PictureGoalWidth:
        picture_.goalWidthTwips = qBound(0, parameter, kMaxLengthTwips);
        break;
    case RtfKeyword::PictureGoalHeight:
        picture_.goalHeightTwips = qBound(0, parameter, kMaxLengthTwips);
        break;
    case RtfKeyword::PictureScaleX:
        picture_.scaleXPercent = qBound(1, parameter, 1000);
        break;
    case RtfKeyword::PictureScaleY:
        picture_.scaleYPercent = qBound(1, parameter, 1000);
        break;
    default:
        break;
    }
}

void RtfPictureReader::hexDigits(QByteArrayView digits)
{
    for (const char digit : digits) {
        // Characters that hexDigitValue rejects are skipped. The first digit of a pair waits in
        // pendingNibble_, even across calls, so '4' in one call and 'F' in the next give the byte
        // 0x4F.
        const int nibble = hexDigitValue(digit);
        if (nibble < 0)
            continue;
        if (pendingNibble_ < 0) {
            pendingNibble_ = nibble;
        } else {
            picture_.data.append(static_cast<char>(pendingNibble_ * 16 + nibble));
            pendingNibble_ = -1;
        }
    }
}

const RtfPicture* RtfPictureReader::picture() const
{
    if (picture_.format == RtfPictureFormat::Unsupported || picture_.data.isEmpty())
        return nullptr;
    return &picture_;
}

namespace {

RtfNumbering numberingOfFormat(int format)
{
    switch (format) {
    case 0:
        return RtfNumbering::Decimal;
    case 1:
        return RtfNumbering::UpperRoman;
    case 2:
        return RtfNumbering::LowerRoman;
    case 3:
        return RtfNumbering::UpperLetter;
    case 4:
        return RtfNumbering::LowerLetter;
    case 23:
        return RtfNumbering::Bullet;
    case 255:
        return RtfNumbering::None;
    default:
        return RtfNumbering::Decimal;  // the many other number forms are shown as decimals
    }
}

constexpr int kMaxListLevels = 9;

}  // namespace

void RtfListTableReader::listWord(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::List:
        // Levels gathered for a list that never reached its ListId are dropped.
        levels_.clear();
        inLevel_ = false;
        break;
    case RtfKeyword::ListLevel:
        finishLevel();
        level_ = RtfListLevel();
        level_.numbering = RtfNumbering::Decimal;
        levelText_.clear();
        inLevel_ = true;
        break;
    case RtfKeyword::LevelNumbering:
        level_.numbering = numberingOfFormat(parameter);
        break;
    case RtfKeyword::LevelStart:
        level_.start = qBound(0, parameter, 32767);
        break;
    case RtfKeyword::ListId:
        // ListId closes the list: the last level is finished and every gathered level is stored
        // under that id, so the levels must come before it.
        finishLevel();
        tables_.defineList(parameter, levels_);
        levels_.clear();
        break;
    default:
        break;
    }
}

void RtfListTableReader::overrideWord(RtfKeyword keyword, int parameter)
{
    // The override's ListId is remembered and tied to the override number that follows it.
    if (keyword == RtfKeyword::ListId)
        overrideListId_ = parameter;
    else if (keyword == RtfKeyword::ListOverrideNumber)
        tables_.addListOverride(parameter, overrideListId_);
}

QString* RtfListTableReader::startLevelText()
{
    levelText_.clear();
    return &levelText_;
}

// The text before the first level number is the prefix, the text after the last one the suffix; a
// bullet's text is its prefix.
void RtfListTableReader::finishLevel()
{
    if (!inLevel_)
        return;
    inLevel_ = false;
    QString text = levelText_;
    if (!text.isEmpty()) {
        // The first character counts the characters after it: the characters 3, '(', 0, ')', ';'
        // keep '(', 0, ')'.
        const int length = text.front().unicode();
        text = text.mid(1, length);
    }
    if (const qsizetype end = text.indexOf(u';'); end >= 0)
        text.truncate(end);
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Characters below 9 stand for level numbers, so that example gives the prefix "(" and the
        // suffix ")"; text with no such character, as for a bullet, is all prefix.
        if (text[i].unicode() < kMaxListLevels) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        level_.prefix = text;
    } else {
        level_.prefix = text.first(first);
        level_.suffix = text.sliced(last + 1);
    }
    // Levels past the ninth are dropped.
    if (levels_.size() < kMaxListLevels)
        levels_.append(level_);
}

void RtfParagraphListReader::start()
{
    list_ = RtfListLevel();
    level_ = 0;
}

void RtfParagraphListReader::word(RtfKeyword keyword, int parameter)
{
    switch (keyword) {
    case RtfKeyword::ParagraphListBody:
        if (list_.numbering == RtfNumbering::None)
            list_.numbering = RtfNumbering::Decimal;
        break;
    case RtfKeyword::ParagraphListBullet:
        list_.numbering = RtfNumbering::Bullet;
        break;
    case RtfKeyword::ParagraphListLevel:
        // Levels count from 1 here: 3 gives index 2, 0 or less gives 0, and 9 or more gives 8.
        level_ = qBound(0, parameter - 1, kMaxListLevels - 1);
        if (list_.numbering == RtfNumbering::None)
            list_.numbering = RtfNumbering::Decimal;
        break;
    case RtfKeyword::ParagraphListDecimal:
        list_.numbering = RtfNumbering::Decimal;
        break;
    case RtfKeyword::ParagraphListUpperRoman:
        list_.numbering = RtfNumbering::UpperRoman;
        break;
    case RtfKeyword::ParagraphListLowerRoman:
        list_.numbering = RtfNumbering::LowerRoman;
        break;
    case RtfKeyword::ParagraphListUpperLetter:
        list_.numbering = RtfNumbering::UpperLetter;
        break;
    case RtfKeyword::ParagraphListLowerLetter:
        list_.numbering = RtfNumbering::LowerLetter;
        break;
    case RtfKeyword::ParagraphListStart:
        list_.start = qBound(0, parameter, 32767);
        break;
    default:
        break;
    }
}

void RtfParagraphListReader::finish(RtfParagraphState& paragraph) const
{
    paragraph.paragraphList = list_;
    paragraph.paragraphListLevel = level_;
}

int RtfFieldReader::open()
{
    instructions_.append(QString());
    links_.append(kUnparsed);
    return static_cast<int>(instructions_.size() - 1);
}

QString* RtfFieldReader::instruction(int field)
{
    // Null for an unknown index. A later open() may move the strings, so the pointer should not be
    // kept across it.
    if (field < 0 || field >= instructions_.size())
        return nullptr;
    return &instructions_[field];
}

int RtfFieldReader::link(int field)
{
    // The instruction is parsed on the first request only, so it must be whole by then; a missing
    // target is cached as -1, so it is not parsed again.
    if (links_[field] == kUnparsed) {
        const QString target = hyperlinkTarget(instructions_[field]);
        links_[field] = target.isEmpty() ? -1 : tables_.addLink(target);
    }
    return links_[field];
}

}  // namespace dayvell::rtf
