/*
 * Starts the application on an empty temporary home and checks that the CSV export command sits in
 * the first menu of the menu bar and follows the pane mode: enabled in modes 2 and 4, disabled in
 * modes 1 and 3.
 */
#include "app/CKVZViewApp.h"
#include "app/CMainFrame.h"
#include "tests/common/QtTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CsvExportCommand, InTheFileMenuAndEnabledWhileASheetIsShown)
{
    QTemporaryDir home;
    CAppOptions options;
    options.homeDir = options.programDir = home.path();
    options.exeName = QStringLiteral("kvzview");
    CKVZViewApp app(options);
    ASSERT_TRUE(app.InitInstance());
    CMainFrame& frame = *app.MainFrame();
    QAction* command = frame.Action(ID_FILE_EXPORT_CSV);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("CSVファイルに出力(&C)..."));
    QMenu* fileMenu = frame.menuBar()->actions().front()->menu();
    EXPECT_TRUE(fileMenu->actions().contains(command));
    // Indexed by mode - 1: mode 2 reads enabled[1], which is true.
    const bool enabled[] = {false, true, false, true};
    for (int mode = 1; mode <= 4; ++mode) {
        frame.ApplyPaneMode(mode);
        EXPECT_EQ(command->isEnabled(), enabled[mode - 1]) << mode;
    }
}

}  // namespace
