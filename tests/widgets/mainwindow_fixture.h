#pragma once

// The program's object graph around the scripted platform services and the
// demo network, with the six windows created in their order.
#include "document/FileCommands.h"
#include "widgets/GridView.h"
#include "app/MainWindow.h"
#include "widgets/WidgetProgressPanel.h"
#include "device/AutomationObject.h"
#include "device/DeviceContext.h"
#include "device/SimNetwork.h"
#include "widgets/TTravox.h"
#include "dialogs/AboutBox.h"
#include "dialogs/ConfigInfoDialog.h"
#include "dialogs/SelectionDialog.h"
#include "dialogs/MemoryStatusWindow.h"
#include "dialogs/MasterResetDialog.h"
#include "document/ConfigDocument.h"
#include "platform/ScriptedPlatformServices.h"
#include "widgets/DiskBar.h"
#include "widgets/RateChart.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

struct MainWindowFixture {
    hx::ScriptedPlatformServices platform;
    hx::SimNetwork network {platform};
    hx::AutomationRegistry registry;
    std::unique_ptr<hx::DeviceContext> device;
    hx::ConfigDocument doc;
    std::unique_ptr<hx::TForm1> form1;
    std::unique_ptr<hx::TForm4> form4;
    std::unique_ptr<hx::TForm3> form3;
    std::unique_ptr<hx::TForm5> form5;
    std::unique_ptr<hx::TForm2> form2;
    std::unique_ptr<hx::TForm6> form6;

    // firstPaint false: the selection dialog is taken as already shown, so
    // that the main window stays enabled for the test.
    explicit MainWindowFixture(bool firstPaint = false)
    {
        QString error;
        if (!network.loadDemo(&error))
            qFatal("demo network: %s", qPrintable(error));
        network.registerBackend(registry);
        network.setLogging(true); // the tests read the call sequence
        device = std::make_unique<hx::DeviceContext>(registry, platform);
        form1 = std::make_unique<hx::TForm1>(doc, platform, *device, &network);
        form4 = std::make_unique<hx::TForm4>(form1->dialogContext(), form1.get());
        form3 = std::make_unique<hx::TForm3>(doc, form1.get());
        form5 = std::make_unique<hx::TForm5>(form1->dialogContext(), form1.get());
        form2 = std::make_unique<hx::TForm2>(form1.get());
        form6 = std::make_unique<hx::TForm6>(form1->dialogContext(), form1.get());
        form1->setDialogs(form4.get(), form3.get(), form5.get(), form2.get(), form6.get());
        form1->setFirstPaintPending(firstPaint);
    }

    ~MainWindowFixture()
    {
        form6.reset();
        form2.reset();
        form5.reset();
        form3.reset();
        form4.reset();
        form1.reset();
    }

    bool show()
    {
        form1->setWindowState(Qt::WindowNoState);
        form1->resize(1200, 800);
        form1->show();
        if (!QTest::qWaitForWindowExposed(form1.get()))
            return false;
        form1->activateWindow();
        QApplication::setActiveWindow(form1.get());
        return true;
    }

    hx::TextTable &channels() { return doc.channels(); }
    hx::GridView *grid() { return form1->StringGrid1; }

    // Column `col` of the channel data rows.
    QStringList column(int col)
    {
        QStringList out;
        for (int r = 1; r < channels().rowCountGrid(); ++r)
            out.append(channels().cell(col, r));
        return out;
    }

    void fillPhysIds(int n)
    {
        channels().setRowCountGrid(n + 1);
        for (int r = 1; r <= n; ++r)
            channels().setCell(hx::ChCol::PhysId, r, QStringLiteral("r%1").arg(r));
    }

    QPoint cellCenter(int col, int row)
    {
        QModelIndex i = grid()->model()->index(row, col);
        grid()->scrollTo(i);
        return grid()->visualRect(i).center();
    }
    void clickCell(int col, int row, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, mods, cellCenter(col, row));
    }
    void clickTitle(int col)
    {
        QHeaderView *h = grid()->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
    }
    // Opens the cell editor of a grid as a click on the current cell does:
    // no key reaches the grid's key rules. Returns the editor.
    QLineEdit *openEditorByClick(hx::GridView *g, int col, int row)
    {
        const QModelIndex i = g->model()->index(row, col);
        g->scrollTo(i);
        const QPoint at = g->visualRect(i).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        if (!QTest::qWaitFor([g] { return g->editorOpen(); }))
            return nullptr;
        return qobject_cast<QLineEdit *>(g->indexWidget(i));
    }
    void clickButton(QPushButton *b)
    {
        QVERIFY(b->isVisible());
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

// The main window's title as the window shows it: Qt's modified marker
// "[*]" shows as "*" while the document is modified and not at all
// otherwise; "[*][*]" is a "[*]" of the title's own.
inline QString shownTitle(const QWidget &w, bool withMarker = true)
{
    const QString t = w.windowTitle();
    QString out;
    for (qsizetype i = 0; i < t.size();) {
        if (t.mid(i, 6) == QLatin1String("[*][*]")) {
            out += QLatin1String("[*]");
            i += 6;
        } else if (t.mid(i, 3) == QLatin1String("[*]")) {
            if (withMarker && w.isWindowModified())
                out += QLatin1Char('*');
            i += 3;
        } else {
            out += t[i++];
        }
    }
    return out;
}
// The title text without the modified marker.
inline QString titleText(const QWidget &w)
{
    return shownTitle(w, false);
}
