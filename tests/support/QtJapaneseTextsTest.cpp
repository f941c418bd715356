/*
 * Checks that Qt's own dialogs show Japanese texts while the translator from
 * InstallQtJapaneseTexts exists, and English ones after it is gone. The caller owns the
 * translator, so its lifetime is the switch.
 */
#include "support/QtJapaneseTexts.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

TEST(QtJapaneseTexts, QtsOwnDialogsSpeakJapaneseWhileInstalled)
{
    {
        // A QTranslator removes itself from the application when destroyed, so the end of this
        // block ends the Japanese texts.
        const std::unique_ptr<QTranslator> texts = InstallQtJapaneseTexts();
        ASSERT_NE(texts, nullptr) << "Qt's Japanese catalogue (qt6-translations-l10n) is missing";
        QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(question.button(QMessageBox::Yes)->text(), QStringLiteral("はい(&Y)"));
        EXPECT_EQ(question.button(QMessageBox::No)->text(), QStringLiteral("いいえ(&N)"));
        QColorDialog chooser;
        EXPECT_EQ(chooser.windowTitle(), QStringLiteral("色を選択"));
    }
    QMessageBox afterwards(QMessageBox::Question, QString(), QString(), QMessageBox::Yes);
    EXPECT_EQ(afterwards.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
}

}  // namespace
