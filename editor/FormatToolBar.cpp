/*
 * Builds a toolbar row for one RichTextEditor. Each control builds a QTextCharFormat holding only
 * the property it changes and hands it to apply, which passes it to the editor, refreshes the
 * controls and gives focus back to the page. showCaretFormat works the other way: on every caret
 * move or format change it sets each control from the format at the caret, with the controls'
 * signals blocked so that showing a format never applies it. The font and colour lists gain an
 * entry when the caret's font or colour is not already listed.
 */
#include "editor/FormatToolBar.h"

#include "editor/RichTextEditor.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QTextCharFormat>
#include <QToolButton>

namespace dayvell::editor {

namespace {

constexpr int kButtonSize = 22;
constexpr int kControlHeight = 22;

struct NamedColour {
    const char* name;
    QRgb rgb;
};

// The sixteen colours every Windows-era palette offers.
constexpr NamedColour kColours[] = {
    {"Black", 0x000000},  {"Maroon", 0x800000},  {"Green", 0x008000}, {"Olive", 0x808000},
    {"Navy", 0x000080},   {"Purple", 0x800080},  {"Teal", 0x008080},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0xFF0000},     {"Lime", 0x00FF00},  {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};

// Entries written on other computers mostly use these; where they are missing, metric-compatible
// substitutes stand in for them.
const char* const kCommonFonts[] = {"Arial", "Times New Roman", "Courier New"};

// The listed sizes; the box also accepts a typed size, which applySize checks against
// kMinimumPointSize and kMaximumPointSize.
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// buttons_ has int(ToolBarIcon::Paste) + 1 slots, so this index is valid only for enum values from
// 0 up to Paste.
int indexOf(ToolBarIcon which)
{
    return int(which);
}

}  // namespace

FormatToolBar::FormatToolBar(RichTextEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor)
{
    QFont small(QStringLiteral("Arial"));
    small.setPointSize(8);
    setFont(small);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(1);

    fontNames_ = new QComboBox(this);
    fontNames_->setObjectName(QStringLiteral("fontNames"));
    fontNames_->setToolTip(tr("Font"));
    fontNames_->setAccessibleName(tr("Font"));
    fontNames_->setAccessibleDescription(tr("The font of the selected text, or of what is typed next"));
    fontNames_->setFixedSize(118, kControlHeight);
    fontNames_->setMaxVisibleItems(20);
    fillFontNames();
    // textActivated fires only when the user picks an entry, and showCaretFormat also blocks
    // signals while it changes the selection, so listing a font never applies it.
    connect(fontNames_, &QComboBox::textActivated, this, [this](const QString& family) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{family});
        apply(format);
    });
    row->addWidget(fontNames_);

    sizes_ = new QComboBox(this);
    sizes_->setObjectName(QStringLiteral("sizes"));
    sizes_->setToolTip(tr("Size"));
    sizes_->setAccessibleName(tr("Font size"));
    sizes_->setAccessibleDescription(tr("The size in points of the selected text, or of what is typed next"));
    sizes_->setEditable(true);
    // A typed size does not become a new list item.
    sizes_->setInsertPolicy(QComboBox::NoInsert);
    sizes_->setFixedSize(42, kControlHeight);
    // The validator allows 1 to kMaximumPointSize while typing; applySize then rejects anything
    // below kMinimumPointSize, so typing 5 puts back the size at the caret.
    sizes_->lineEdit()->setValidator(new QIntValidator(1, kMaximumPointSize, sizes_));
    sizes_->lineEdit()->setAccessibleName(tr("Font size"));
    for (const int size : kSizes)
        sizes_->addItem(QString::number(size));
    connect(sizes_, &QComboBox::textActivated, this, &FormatToolBar::applySize);
    // Enter in the box may be reported more than once; only a size the user typed is applied.
    connect(sizes_->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // QLineEdit sets isModified only on user edits, and the setEditText in showCaretFormat
        // clears it again, so a second Enter report after a size was applied does nothing.
        if (sizes_->lineEdit()->isModified())
            applySize(sizes_->lineEdit()->text());
    });
    row->addWidget(sizes_);

    colours_ = new QComboBox(this);
    colours_->setObjectName(QStringLiteral("colours"));
    colours_->setToolTip(tr("Colour"));
    colours_->setAccessibleName(tr("Text colour"));
    colours_->setAccessibleDescription(tr("The colour of the selected text, or of what is typed next"));
    colours_->setFixedSize(38, kControlHeight);
    fillColours();
    // Each entry's data holds its QColor, set by fillColours or selectColour.
    connect(colours_, &QComboBox::activated, this, [this](int index) {
        QTextCharFormat format;
        format.setForeground(colours_->itemData(index).value<QColor>());
        apply(format);
    });
    row->addWidget(colours_);
    row->addSpacing(4);

    addButton(ToolBarIcon::Normal, tr("Normal"), false);
    addButton(ToolBarIcon::Bold, tr("Bold"), true);
    addButton(ToolBarIcon::Italic, tr("Italic"), true);
    addButton(ToolBarIcon::Under, tr("Under"), true);
    row->addSpacing(4);
    addButton(ToolBarIcon::Left, tr("Left"), true);
    addButton(ToolBarIcon::Right, tr("Right"), true);
    addButton(ToolBarIcon::Center, tr("Center"), true);
    row->addSpacing(4);
    addButton(ToolBarIcon::Copy, tr("Copy"), false);
    addButton(ToolBarIcon::Cut, tr("Cut"), false);
    addButton(ToolBarIcon::Paste, tr("Paste"), false);
    row->addStretch();

    connect(button(ToolBarIcon::Normal), &QToolButton::clicked, this, &FormatToolBar::applyNormal);
    // clicked passes the new checked state, so a second click on Bold applies normal weight.
    connect(button(ToolBarIcon::Bold), &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        apply(format);
    });
    connect(button(ToolBarIcon::Italic), &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        apply(format);
    });
    connect(button(ToolBarIcon::Under), &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        apply(format);
    });
    const std::pair<ToolBarIcon, Qt::Alignment> alignments[] = {{ToolBarIcon::Left, Qt::AlignLeft},
                                                                {ToolBarIcon::Right, Qt::AlignRight},
                                                                {ToolBarIcon::Center, Qt::AlignHCenter}};
    for (const auto& [which, alignment] : alignments)
        connect(button(which), &QToolButton::clicked, this, [this, alignment = alignment] {
            editor_.applyAlignment(alignment);
            showCaretFormat();
            editor_.setFocus();
        });
    // These go straight to the editor, bypassing apply; the editor's cursor signals refresh the
    // enabled states when they change the text.
    connect(button(ToolBarIcon::Copy), &QToolButton::clicked, &editor_, &QTextEdit::copy);
    connect(button(ToolBarIcon::Cut), &QToolButton::clicked, &editor_, &QTextEdit::cut);
    connect(button(ToolBarIcon::Paste), &QToolButton::clicked, &editor_, &QTextEdit::paste);

    // Both signals are needed: a format can change without the caret moving, and the caret can
    // move without the current format signal firing.
    connect(&editor_, &QTextEdit::cursorPositionChanged, this, &FormatToolBar::showCaretFormat);
    connect(&editor_, &QTextEdit::currentCharFormatChanged, this, &FormatToolBar::showCaretFormat);
    showCaretFormat();
}

QToolButton* FormatToolBar::addButton(ToolBarIcon which, const QString& hint, bool checkable)
{
    auto* button = new QToolButton(this);
    // The object name is the lowercased hint, for example "bold" for Bold.
    button->setObjectName(hint.toLower());
    button->setIcon(toolBarIcon(which));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    button->setCheckable(checkable);
    // A click leaves the focus on the page; the keyboard reaches the button with Tab.
    button->setFocusPolicy(Qt::TabFocus);
    button->setFixedSize(kButtonSize, kButtonSize);
    layout()->addWidget(button);
    // Every button ends up in the buttons_ slot matching its icon, which button() reads back.
    buttons_[indexOf(which)] = button;
    return button;
}

QToolButton* FormatToolBar::button(ToolBarIcon which) const
{
    return buttons_[indexOf(which)];
}

void FormatToolBar::fillFontNames()
{
    // Installed families plus the table's names and the three common names, added only when
    // missing ignoring case, then sorted once. Names added to the table later reach the list
    // through selectFontName.
    QStringList families = QFontDatabase::families();
    QStringList wanted = editor_.fontTable().names();
    for (const char* common : kCommonFonts)
        wanted.append(QString::fromLatin1(common));
    for (const QString& name : wanted)
        if (!families.contains(name, Qt::CaseInsensitive))
            families.append(name);
    families.sort(Qt::CaseInsensitive);
    fontNames_->addItems(families);
}

void FormatToolBar::selectFontName(const QString& family)
{
    // An entry may name a font this computer lacks (it is shown in a substitute): list it all the same.
    int index = fontNames_->findText(family, Qt::MatchFixedString);
    if (index < 0) {
        index = 0;
        // Inserts before the first entry not less than the name ignoring case, keeping the list
        // sorted. Example: with Arial and Courier New listed, Bodoni goes in at index 1.
        while (index < fontNames_->count() && fontNames_->itemText(index).compare(family, Qt::CaseInsensitive) < 0)
            ++index;
        fontNames_->insertItem(index, family);
    }
    fontNames_->setCurrentIndex(index);
}

void FormatToolBar::fillColours()
{
    for (const auto& colour : kColours) {
        // Item text stays empty so that only the swatch shows; the name goes to the tooltip and
        // the accessible text.
        const QString name = tr(colour.name);
        colours_->addItem(colourSwatch(QColor(colour.rgb)), QString(), QColor(colour.rgb));
        colours_->setItemData(colours_->count() - 1, name, Qt::ToolTipRole);
        colours_->setItemData(colours_->count() - 1, name, Qt::AccessibleTextRole);
    }
}

void FormatToolBar::selectColour(const QColor& colour)
{
    // A colour outside the list (from a loaded entry) gets one extra entry at the end.
    const int standard = int(std::size(kColours));
    int index = colours_->findData(colour);
    // At most one entry sits past the sixteen standard ones. A standard colour leaves it in place;
    // any other colour removes it and adds a fresh entry at index 16. Example: from #123456 to Red
    // keeps the #123456 entry, then to #654321 it is replaced.
    if (index < 0 || index >= standard) {
        while (colours_->count() > standard)
            colours_->removeItem(standard);
        if (index < 0 || index >= standard) {
            colours_->addItem(colourSwatch(colour), QString(), colour);
            colours_->setItemData(standard, colour.name(), Qt::ToolTipRole);
            index = standard;
        }
    }
    colours_->setCurrentIndex(index);
}

void FormatToolBar::showCaretFormat()
{
    const QTextCharFormat format = editor_.currentCharFormat();
    const QFont defaults = editor_.document()->defaultFont();

    const QStringList families = format.fontFamilies().toStringList();
    // With no family in the caret's format, the document's default font is shown.
    const QString family = families.isEmpty() ? defaults.family() : families.front();
    const QSignalBlocker fontsQuiet(fontNames_);
    selectFontName(family);

    // Without the property fontPointSize() would report 0, so the document default is shown
    // instead.
    const double size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : defaults.pointSizeF();
    const QSignalBlocker sizesQuiet(sizes_);
    // QString::number gives "12" for 12.0 and "10.5" for 10.5; a size not in the list finds -1 and
    // leaves no list entry current. setEditText must come after setCurrentIndex, because changing
    // the index replaces the edit text.
    const QString sizeText = QString::number(size);
    // The index too, so that the list does not apply a typed size a second time when editing ends.
    sizes_->setCurrentIndex(sizes_->findText(sizeText));
    sizes_->setEditText(sizeText);

    const QSignalBlocker coloursQuiet(colours_);
    // With no foreground set, the editor's palette text colour is shown.
    selectColour(format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color()
                                                                  : editor_.palette().color(QPalette::Text));

    // Any weight from Bold upward, such as Black, shows the button checked.
    button(ToolBarIcon::Bold)->setChecked(format.fontWeight() >= QFont::Bold);
    button(ToolBarIcon::Italic)->setChecked(format.fontItalic());
    button(ToolBarIcon::Under)->setChecked(format.fontUnderline());

    const Qt::Alignment alignment = editor_.alignment();
    // Leading and trailing alignment flags count toward Left and Right as well.
    button(ToolBarIcon::Left)->setChecked((alignment & (Qt::AlignLeft | Qt::AlignLeading)) != 0);
    button(ToolBarIcon::Right)->setChecked((alignment & (Qt::AlignRight | Qt::AlignTrailing)) != 0);
    button(ToolBarIcon::Center)->setChecked((alignment & Qt::AlignHCenter) != 0);

    const bool writable = !editor_.isReadOnly();
    const bool selected = editor_.textCursor().hasSelection();
    button(ToolBarIcon::Copy)->setEnabled(selected);
    button(ToolBarIcon::Cut)->setEnabled(selected && writable);
    button(ToolBarIcon::Paste)->setEnabled(writable);
}

void FormatToolBar::apply(const QTextCharFormat& format)
{
    editor_.applyCharFormat(format);
    showCaretFormat();
    // Focus goes back to the page so typing continues in the text.
    editor_.setFocus();
}

void FormatToolBar::applySize(const QString& text)
{
    bool ok = false;
    // toInt rejects fractions, so "10.5" is refused and the size at the caret is shown again.
    const int size = text.toInt(&ok);
    if (!ok || size < kMinimumPointSize || size > kMaximumPointSize) {
        showCaretFormat();  // puts back the size at the caret
        return;
    }
    QTextCharFormat format;
    format.setFontPointSize(size);
    apply(format);
}

void FormatToolBar::applyNormal()
{
    // Clears weight, italic, underline and strike-out only; font, size and colour stay as they
    // are.
    QTextCharFormat format;
    format.setFontWeight(QFont::Normal);
    format.setFontItalic(false);
    format.setFontUnderline(false);
    format.setFontStrikeOut(false);
    apply(format);
}

}  // namespace dayvell::editor
