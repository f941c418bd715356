// Every dialog, shown offscreen with sample data: no text is cut by the
// size its control got, whichever font the machine falls back to. With
// KVZ_PICTURES=<folder> each dialog is also written there as a PNG, for a
// person to look at (run once under LANG=C.UTF-8 and once under
// LANG=ja_JP.UTF-8: the locale decides the fallback font).
#include "app/CAboutDlg.h"
#include "dialogs/CCommRead.h"
#include "dialogs/CDatTensou.h"
#include "dialogs/CInData.h"
#include "dialogs/COutData.h"
#include "dialogs/CSettChName.h"
#include "dialogs/CSettCustomers.h"
#include "settings/CColorBtnDlg.h"
#include "settings/CSetSerial.h"
#include "settings/CSettEnv.h"
#include "print/CGetDateTime.h"
#include "support/CElidingComboBox.h"
#include "support/CxInformationDlg.h"
#include "support/InterfaceFont.h"
#include "support/QtJapaneseTexts.h"
#include "tests/common/QtTestSupport.h"
#include "tests/common/StoreTestData.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// Long full-width names, so that a control with room for short names only is caught.
const std::string kLongCustomer = "株式会社ゾルテカ電機製作所 第二工場 東棟";
const std::string kLongMeasName = "二〇二四年度 定期点検 第三回 夜間連続測定";

CCustomers SampleCustomers()
{
    return MakeCustomers({{kLongCustomer, {MakeMeasures(kLongMeasName, {1, 2}), MakeMeasures("月例", {3})}},
                          {"需要家A", {MakeMeasures("測定1", {4})}}});
}

// Why a control's text does not fit, or empty when it does.
std::string Clipped(const QWidget& control)
{
    // Both width and height have to reach the needed size; an empty result means the text fits. A
    // control of 80x20 whose text needs 96x18 fails on width alone and reports "needs 96x18, has
    // 80x20".
    const auto tooSmall = [&control](QSize needed, const QString& text) {
        if (control.width() >= needed.width() && control.height() >= needed.height())
            return std::string();
        return "\"" + text.toStdString() + "\" needs " + std::to_string(needed.width()) + "x"
               + std::to_string(needed.height()) + ", has " + std::to_string(control.width()) + "x"
               + std::to_string(control.height());
    };
    // A label without text falls through the later casts and counts as fitting; the same goes for
    // a button that shows only an icon.
    if (const auto* label = qobject_cast<const QLabel*>(&control); label && !label->text().isEmpty())
        return tooSmall(label->minimumSizeHint(), label->text());
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control); button && !button->text().isEmpty())
        return tooSmall(button->minimumSizeHint(), button->text());
    if (const auto* group = qobject_cast<const QGroupBox*>(&control))
        return tooSmall(group->minimumSizeHint(), group->title());
    const auto* combo = qobject_cast<const QComboBox*>(&control);
    // CElidingComboBox is exempt: its items may be wider than its field.
    if (combo && !qobject_cast<const CElidingComboBox*>(combo)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        // The style takes the arrow and the frame out of the combo box, so the text has to fit
        // this smaller field and not the whole control.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // Each item is measured, not just the current one, since the user can select any of them.
        // The first that is too wide is reported.
        for (int i = 0; i < combo->count(); ++i) {
            const int needed = combo->fontMetrics().horizontalAdvance(combo->itemText(i));
            if (field.width() < needed)
                return "\"" + combo->itemText(i).toStdString() + "\" needs " + std::to_string(needed)
                       + " in its drop-down field, has " + std::to_string(field.width());
        }
    }
    return {};
}

// Holds a factory and not a finished widget: the table below is initialised before main runs, and
// Qt needs a QApplication before the first QWidget is constructed.
struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(CCustomers&, QWidget& button)> make;  // button: what a popup opens under
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DialogCase. Without it a failure would print the raw bytes of the parameter.
void PrintTo(const DialogCase& dialog, std::ostream* os) { *os << dialog.name; }

// For dialogs that are made without arguments and get their customers through m_customers, which
// is filled before the test shows the dialog.
template <typename Dialog>
std::unique_ptr<QWidget> WithCustomers(CCustomers& customers, QWidget&)
{
    auto dialog = std::make_unique<Dialog>();
    dialog->m_customers = customers;
    return dialog;
}

const DialogCase kDialogs[] = {
    {"about", [](CCustomers&, QWidget&) { return std::make_unique<CAboutDlg>(); }},
    {"environment", [](CCustomers&, QWidget&) { return std::make_unique<CSettEnv>(); }},
    {"serial", [](CCustomers&, QWidget&) { return std::make_unique<CSetSerial>(0); }},
    {"palette", [](CCustomers&, QWidget& button) {
         // The one case that uses the button. The fixture owns it, so it outlives the dialog
         // opened under it.
         return std::make_unique<CColorBtnDlg>(&button, QColor(255, 0, 0));
     }},
    {"port-search", [](CCustomers&, QWidget&) {
         // The line break makes the text two lines high, so the height check matters here as well
         // as the width.
         return std::make_unique<CxInformationDlg>(
             QStringLiteral("利用可能なポートを探しています\r\nしばらくお待ちください"));
     }},
    {"export", [](CCustomers& customers, QWidget&) { return std::make_unique<COutData>(customers); }},
    {"import", [](CCustomers& customers, QWidget&) { return std::make_unique<CInData>(customers); }},
    {"data-transfer", [](CCustomers& customers, QWidget&) {
         auto dialog = std::make_unique<CDatTensou>(CCommReadSetup{});
         dialog->m_customers = customers;
         return dialog;
     }},
    {"customers", WithCustomers<CSettCustomers>},
    {"channel-names", [](CCustomers&, QWidget&) {
         auto dialog = std::make_unique<CSettChName>();
         // Mixes full-width, half-width and empty names over the eight entries.
         dialog->m_strChEdit = {"主幹", "動力盤１", "電灯盤", "ﾎﾟﾝﾌﾟ", "", "", "", "予備"};
         return dialog;
     }},
    {"receive", [](CCustomers&, QWidget&) { return std::make_unique<CCommRead>(CCommReadSetup{}); }},
    {"print-range", [](CCustomers&, QWidget&) {
         auto dialog = std::make_unique<CGetDateTime>();
         dialog->m_tmStart = CTimeEx(2024, 5, 1, 10, 0, 0);
         dialog->m_tmEnd = CTimeEx(2024, 5, 31, 23, 59, 0);
         return dialog;
     }},
};

class DialogPictures : public ::testing::TestWithParam<DialogCase> {
protected:
    void SetUp() override
    {
        // The application comes first, since fonts and translators need it. Font and texts are set
        // before a dialog is made, so that its controls are sized and measured with them.
        TestApp();
        UseInterfaceFont();
        m_qtTexts = InstallQtJapaneseTexts();
        m_customers = SampleCustomers();
    }

    // Kept for the length of the test: a QTranslator removes itself from the application when it
    // is destroyed, and the Japanese texts would go with it.
    std::unique_ptr<QTranslator> m_qtTexts;
    CCustomers m_customers;
    QWidget m_button;
};

TEST_P(DialogPictures, EveryTextFitsItsControl)
{
    // Local to the test body, so the dialog is gone before the fixture's customers and button,
    // which it may refer to.
    const std::unique_ptr<QWidget> dialog = GetParam().make(m_customers, m_button);
    dialog->show();
    // Layouts settle only once the dialog is shown and its pending events have run; sizes read
    // earlier could be provisional.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QApplication::processEvents();

    for (const QWidget* control : dialog->findChildren<QWidget*>()) {
        // Leaves out controls that are hidden within the dialog, whose size need not have been
        // laid out.
        if (!control->isVisibleTo(dialog.get()))
            continue;
        // An expectation and not an assertion, so one run lists each clipped control of the dialog
        // and still goes on to write its picture.
        EXPECT_EQ(Clipped(*control), "") << control->metaObject()->className() << " "
                                         << control->objectName().toStdString();
    }

    const QString folder = qEnvironmentVariable("KVZ_PICTURES");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        EXPECT_TRUE(dialog->grab().save(QDir(folder).filePath(QString::fromLatin1(GetParam().name) + ".png")));
    }
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogPictures, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<DialogCase>& shown) {
                             // GoogleTest allows no hyphen in a test name, so "port-search" runs
                             // as "port_search"; its picture keeps the name port-search.png.
                             std::string name = shown.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
