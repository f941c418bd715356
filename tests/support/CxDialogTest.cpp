/*
 * Checks when a CxDialog fills its controls: once, in OnInitDialog at the first show, from members
 * that the caller sets between construction and show(). NameDialog copies m_strName into its label
 * there and counts the calls in m_nInits.
 */
#include "support/CxDialog.h"
#include "tests/common/QtTestSupport.h"

#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Shows m_strName, which the caller sets after construction.
class NameDialog : public CxDialog {
public:
    NameDialog()
    {
        auto* layout = new QVBoxLayout(this);
        m_pName = new QLabel(this);
        layout->addWidget(m_pName);
    }

    QString m_strName;
    QLabel* m_pName;
    int m_nInits = 0;

protected:
    void OnInitDialog() override
    {
        ++m_nInits;
        m_pName->setText(m_strName);
    }
};

}  // namespace

TEST(CxDialog, ControlsTakeTheMembersSetBeforeTheFirstShow)
{
    TestApp();
    NameDialog dlg;
    dlg.m_strName = QStringLiteral("需要家A");
    EXPECT_EQ(dlg.m_nInits, 0);
    dlg.show();
    EXPECT_EQ(dlg.m_nInits, 1);
    EXPECT_EQ(dlg.m_pName->text(), QStringLiteral("需要家A"));
}

TEST(CxDialog, ShowingAgainKeepsWhatTheControlsHold)
{
    TestApp();
    NameDialog dlg;
    dlg.show();
    dlg.hide();
    // Set after the first show, this text must not reach the label, as OnInitDialog does not run
    // again.
    dlg.m_strName = QStringLiteral("later");
    dlg.show();
    EXPECT_EQ(dlg.m_nInits, 1);
    EXPECT_EQ(dlg.m_pName->text(), QString());
}
