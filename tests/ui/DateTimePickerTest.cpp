/*
 * Covers the date picker from its format strings to the running control. A picker format is first
 * turned into a Qt display format, with weekday and month names written in as quoted text for one
 * particular date. The control therefore has to rebuild that format whenever its date changes,
 * whether the program or the user changes it. The remaining tests cover the stored value, change
 * reports, the lower date limit, and the lifetime of the Qt widget, which exists only after
 * Create.
 */
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QWidget>

#include "format/LocaleTable.h"
#include "ui/CDateTimePicker32.h"
#include "ui/PickerFormat.h"

using namespace vantrel;
using namespace vantrel::ui;

namespace {

// Omitted time parts default to midnight.
OleDate at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return OleDate::fromDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

TEST(PickerFormat, TurnsIntoQtDisplayFormatWithOurNames)
{
    const QDate monday(2007, 12, 24);
    const auto& de = format::localeTable(0);
    // Names become literals because the wording comes from the locale table, not from Qt: 24
    // December 2007 yields 'Mo' and 'Dez'. An empty format falls back to day, month and four-digit
    // year, a single y becomes yy, and a doubled quote inside a literal stays doubled.
    const struct {
        const char* picker;
        const char* qt;
    } cases[] = {
        {"ddd',' dd'.'MM.yyyy", "'Mo, 'dd'.'MM'.'yyyy"},
        {"ddd',' dd.MM.yyyy  HH:mm:ss", "'Mo, 'dd'.'MM'.'yyyy'  'HH':'mm':'ss"},
        {"dd.MM.yyyy", "dd'.'MM'.'yyyy"},
        {"", "dd'.'MM'.'yyyy"},
        {"dddd, d. MMMM yy", "'Montag, 'd'. Dezember 'yy"},
        {"MMM y", "'Dez 'yy"},
        {"'Tag' d 'it''s'", "'Tag 'd' it''s'"},
        {"hh:mm tt", "hh':'mm' 'AP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picker);
        EXPECT_EQ(qtDisplayFormat(QString::fromUtf8(c.picker), monday, de).toStdString(), std::string(c.qt));
    }
    EXPECT_TRUE(pickerSections("dd.MM.yyyy").date);
    EXPECT_FALSE(pickerSections("dd.MM.yyyy").time);
    EXPECT_TRUE(pickerSections("ddd',' dd.MM.yyyy  HH:mm:ss").time);
    // Letters inside quotes are text, so this dd does not count as a date section.
    EXPECT_FALSE(pickerSections("'dd' HH").date);
}

// The picker is declared after the form and is therefore destroyed first, while its parent widget
// still exists.
class Picker : public ::testing::Test {
protected:
    QWidget form;
    CDateTimePicker32 picker;
    void SetUp() override
    {
        form.resize(400, 200);
        picker.Create(&form, 10, 20, 180, 22, false);
    }
};

TEST_F(Picker, ShowsTheCallersFormats)
{
    picker.setDateTimeSelected(at(2007, 12, 24, 18, 30, 15));
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"ddd',' dd'.'MM.yyyy", "Mo, 24.12.2007"},
        {"ddd',' dd.MM.yyyy  HH:mm:ss", "Mo, 24.12.2007  18:30:15"},
        {"dd.MM.yyyy", "24.12.2007"},
        {"", "24.12.2007"},
    };
    // The value is set once before the loop; changing the format must only change how it is shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        picker.setDateTimeFormat(QString::fromUtf8(c.format));
        EXPECT_EQ(picker.text().toStdString(), std::string(c.text));
    }
    // The weekday follows the date.
    picker.setDateTimeFormat("ddd',' dd'.'MM.yyyy");
    // 29 December 2007 is a Saturday. A display format left over from the 24th would still say Mo.
    picker.setDateTimeSelected(at(2007, 12, 29));
    EXPECT_EQ(picker.text(), QStringLiteral("Sa, 29.12.2007"));
}

TEST_F(Picker, ValuesRoundTripToTheSecond)
{
    picker.setDateTimeFormat("ddd',' dd.MM.yyyy  HH:mm:ss");
    picker.setDateTimeSelected(at(2007, 12, 24, 18, 30, 15));
    EXPECT_EQ(picker.DateTimeSelected().toDateTime(), QDateTime(QDate(2007, 12, 24), QTime(18, 30, 15)));

    // 42.6 seconds reads back as 43, while the variant without seconds gives 10:15:00.
    picker.setDateTimeSelected(OleDate::fromDateTime(QDateTime(QDate(2004, 2, 3), QTime(10, 15, 42, 600))));
    EXPECT_EQ(picker.DateTimeSelectedWithoutSecond().toDateTime(), QDateTime(QDate(2004, 2, 3), QTime(10, 15, 0)));
    EXPECT_EQ(picker.DateTimeSelected().toDateTime(), QDateTime(QDate(2004, 2, 3), QTime(10, 15, 43)));
}

TEST_F(Picker, DateOnlyFormatKeepsTheTimeAndEditsChangeTheDate)
{
    picker.setDateTimeFormat("ddd',' dd'.'MM.yyyy");
    picker.setDateTimeSelected(at(2007, 12, 24, 18, 30, 15));
    // The format shows no time, yet 18:30:15 has to survive in the value.
    EXPECT_EQ(picker.DateTimeSelected().toDateTime(), QDateTime(QDate(2007, 12, 24), QTime(18, 30, 15)));

    std::vector<OleDate> reported;
    picker.setChangeHandler([&](OleDate d) { reported.push_back(d); });
    picker.setDateTimeSelected(at(2007, 12, 24, 18, 30, 15));   // set by the program: not reported
    EXPECT_TRUE(reported.empty());

    // The user steps the day up: the weekday text follows, the time stays.
    QDateTimeEdit* edit = picker.hWnd();
    // stepBy acts on the current section, so the day must be selected first.
    edit->setCurrentSection(QDateTimeEdit::DaySection);
    edit->stepBy(1);
    EXPECT_EQ(picker.text(), QStringLiteral("Di, 25.12.2007"));
    EXPECT_EQ(picker.DateTimeSelected().toDateTime(), QDateTime(QDate(2007, 12, 25), QTime(18, 30, 15)));
    // One step gives exactly one report, even though the weekday text is rebuilt as well. The
    // reported value already carries the kept time.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], picker.DateTimeSelected());
}

TEST_F(Picker, StyleRangeStateAndLifetime)
{
    EXPECT_TRUE(picker.hWnd()->calendarPopup());          // drop-down calendar
    CDateTimePicker32 small;
    small.Create(&form, 10, 60, 180, 22, true);
    EXPECT_FALSE(small.hWnd()->calendarPopup());           // spin buttons
    EXPECT_EQ(small.hWnd()->geometry(), QRect(10, 60, 180, 22));

    picker.setDateTimeSelected(at(1500, 1, 1));
    // 1 January 1601 is the earliest date the control holds; earlier values are moved up to it.
    EXPECT_EQ(picker.DateTimeSelected().toDateTime().date(), QDate(1601, 1, 1));

    // Qt counts a child widget as visible only while its parent is shown, so the form has to be
    // shown before these checks.
    form.show();
    EXPECT_TRUE(picker.Visible());
    picker.setVisible(false);
    EXPECT_FALSE(picker.Visible());
    picker.setVisible(true);
    EXPECT_TRUE(picker.Visible());
    picker.setEnabled(false);
    EXPECT_FALSE(picker.Enabled());
    picker.setEnabled(true);
    EXPECT_TRUE(picker.Enabled());

    QPointer<QDateTimeEdit> edit;
    {
        CDateTimePicker32 temporary;
        temporary.Create(&form, 0, 0, 100, 20, true);
        edit = temporary.hWnd();
        // Without this check, a widget that was never created would also pass the null test after
        // the block.
        ASSERT_TRUE(edit);
    }
    EXPECT_TRUE(edit.isNull());   // gone with its instance
}

// Before Create there is no widget: setters and SetFocus have no effect, and the getters return
// false or a default date. Even the date set above is not kept.
TEST(PickerWithoutCreate, DoesNothing)
{
    CDateTimePicker32 picker;
    picker.setDateTimeFormat("dd.MM.yyyy");
    picker.setDateTimeSelected(at(2007, 12, 24));
    picker.setVisible(true);
    picker.SetFocus();
    EXPECT_EQ(picker.hWnd(), nullptr);
    EXPECT_FALSE(picker.Visible());
    EXPECT_FALSE(picker.Enabled());
    EXPECT_EQ(picker.DateTimeSelected(), OleDate());
}

} // namespace
