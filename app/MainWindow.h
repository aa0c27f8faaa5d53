#pragma once

#include "datalogger/core/OperationLog.h"
#include "datalogger/core/ProgramStatus.h"
#include "dialogs/DialogContext.h"
#include "editing/EditingState.h"
#include "editing/KeyCodes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QDialog;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class QTabWidget;
class QTimer;

namespace hx {

class ComparisonWindow;
class ConfigDocument;
class DeviceContext;
class DeviceObjectServer;
class FileCommands;
class CellBrowserPopup;
class CsvCommands;
class CellListPicker;
class DocumentUndo;
class TextTable;
class GridView;
class PlatformServices;
class ProblemsPanel;
struct ValidationIssue;
class NetworkDescription;
class OperationLogWindow;
class StoreDriver;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;
class TTravox;
class TrendWindow;
class UserGuideWindow;
class WidgetProgressPanel;

// The main window: the configuration document's two tables on two tab
// pages, the menus that start every command, the in-cell pickers, the
// progress panel and the three timers.
//
// Components are public members under their given names, as the handlers of
// other subsystems use them. Handlers keep their given names; their bodies
// live in files by subsystem:
//   MainWindow.cpp            creation, menus, first paint, dialogs, close query
//   MainWindowChannels.cpp    channel table editing (StringGrid1, Timer1)
//   MainWindowPickers.cpp     the channel table's in-cell pickers (Timer2)
//   MainWindowFilters.cpp     filter table editing (StringGrid3, Timer3)
//   MainWindowFile.cpp        the File menu
//   MainWindowDatalogger.cpp  Select Datalogger, Load configurations, Load data
//   MainWindowStore.cpp       the store command (and Check configuration)
//   MainWindowMaintenance.cpp Memory status, MasterReset, About, Help
//   MainWindowStatus.cpp      the status bar and the operation log
//   MainWindowCsv.cpp         File > Export and Import as CSV
//   MainWindowKeyboard.cpp    menu mnemonics and shortcuts
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // network is what the object browser Travox1 (and Travox2) show; the
    // device context creates the two pick-checker server instances.
    TForm1(ConfigDocument &doc, PlatformServices &platform, DeviceContext &device,
           const NetworkDescription *network = nullptr, QWidget *parent = nullptr);
    ~TForm1() override;

    // The dialogs, created after the main window in this order: TForm4,
    // TForm3, TForm5, TForm2, TForm6. Each is a window of its own.
    // They get what they need from dialogContext(); setDialogs() connects
    // their signals and hooks to the main window.
    DialogContext dialogContext() const;
    void setDialogs(TForm4 *form4, TForm3 *form3, TForm5 *form5, TForm2 *form2, TForm6 *form6);
    TForm2 *form2() const { return m_form2; }
    TForm3 *form3() const { return m_form3; }
    TForm4 *form4() const { return m_form4; }
    TForm5 *form5() const { return m_form5; }
    TForm6 *form6() const { return m_form6; }
    TrendWindow *trendWindow() const { return m_trend; }
    UserGuideWindow *userGuideWindow() const { return m_guide; }

    // Shows a dialog without blocking; unless told otherwise the main window
    // is disabled until the dialog closes (the dialog enables it again).
    void showDialog(QDialog *dialog, bool disableMainWindow = true);

    ConfigDocument &document() const { return m_doc; }
    PlatformServices &platform() const { return m_platform; }
    DeviceContext &device() const { return m_device; }
    const NetworkDescription *network() const { return m_network; }
    FileCommands &fileCommands() const { return *m_file; }
    // Panel2 with Label1 for the device operations; its Cancel button calls
    // the handler set with progressPanel().setCancelHandler().
    WidgetProgressPanel &progressPanel() const { return *m_progress; }
    // The two pick-checker instances of the device object server (null after
    // closing, or when the server could not be created).
    DeviceObjectServer *channelPickChecker() const { return m_channelPickChecker.get(); }
    DeviceObjectServer *filterPickChecker() const { return m_filterPickChecker.get(); }

    // Commits the open cell editor of either table, so that what was typed
    // is in the document before a command reads it. Close all pickers runs
    // it first; so do the close query, header sorting, the row commands and
    // the opening of a picker. (The comment box Memo1 writes every change
    // through to the document as it is typed.)
    void commitOpenEditors();

    // Close all pickers: run first by every command. Commits open editors,
    // then closes the channel
    // table's pop-up and list picker and hides "MIB" and "+", then runs the
    // closers added here (the filter table's pickers), in the order added.
    void closeAllPickers();
    void addPickerCloser(std::function<void()> closer) { m_pickerClosers.append(std::move(closer)); }

    // The channel table's pickers.
    bool popupOpen() const;      // Panel1 (object browser)
    bool listPickerOpen() const; // Panel4 (filter names)
    bool channelPickerOpen() const { return popupOpen() || listPickerOpen(); }
    // Closes the channel table's open picker and hides its "MIB" and "+".
    void closeChannelPickers();
    // The filter table's pickers.
    bool filterPopupOpen() const;      // Panel3 (object browser)
    bool filterListPickerOpen() const; // ListBox2 (function lists)
    // Closes the filter table's open picker and hides its "MIB" and "+".
    void closeFilterPickers();

    // The status bar and the operation log (MainWindowStatus.cpp). ---------
    // The device server backend in use, as the status bar names it.
    void setDeviceServerText(const QString &text);
    // Where operations are recorded; none (the start value) records nothing.
    void setOperationLogPath(const QString &path);
    OperationLog *operationLog() const { return m_log.get(); }
    // Records one operation (nothing without a log); a failing write is
    // told to the user once and never stops the operation.
    void logOperation(const QString &operation, const QString &datalogger, const QString &outcome,
                      const QJsonArray &channels = {});
    // Reads the selected datalogger's program state and ready marker again.
    void readProgramStatus();
    void updateStatusBar();
    OperationLogWindow *operationLogWindow() const { return m_logWindow; }
    QLabel *StatusDatalogger = nullptr;
    QLabel *StatusServer = nullptr;
    QLabel *StatusProgram = nullptr;
    QLabel *StatusRefresh = nullptr;
    QLabel *StatusModified = nullptr;
    QAction *Operationlog1 = nullptr;
    // The undo history of the document (MainWindowUndo.cpp).
    DocumentUndo &undoHistory() const { return *m_undo; }
    // Runs change as one undo step named name ("Undo <name>"): closes all
    // pickers first, then keeps both tables and the comments as they were
    // before and after. For any command that changes whole tables at once.
    void undoableChange(const QString &name, const std::function<void()> &change);

    // Components ------------------------------------------------------------
    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    GridView *StringGrid1;
    GridView *StringGrid3;
    QPushButton *Button4; // "MIB"
    QPushButton *Button2; // "+"
    QPushButton *Button3; // "-"
    QFrame *Panel4;
    QListWidget *ListBox1;
    QFrame *Panel1;
    TTravox *Travox1;
    QCheckBox *CheckBox1;
    QPushButton *Button11; // "MIB" of the filter table
    QPushButton *Button9;  // "+"
    QPushButton *Button10; // "-"
    QListWidget *ListBox2;
    QFrame *Panel3;
    TTravox *Travox2;
    QTimer *Timer1;
    QTimer *Timer2;
    QTimer *Timer3;
    QTimer *Timer4;                     // repeats Load data ("Refresh data every")
    ProblemsPanel *Problems1 = nullptr; // the problems dock (MainWindowProblems.cpp)

    QMenu *File1;
    QMenu *Edit1;
    QMenu *Datalogger1;
    QMenu *Memory1;
    QMenu *Help1;
    QAction *New1;
    QAction *Open1;
    QAction *Save1;
    QAction *SaveAs1;
    QAction *ConfigfileInfo1;
    QAction *Undo1;
    QAction *Redo1;
    QAction *Deletechannel1;
    QAction *Addchannel1;
    QAction *Deletefilter1;
    QAction *Addfilter1;
    QAction *Selectcontroller1;
    QAction *Comparewithdatalogger1;
    QAction *Storedatatodatalogger1;
    QAction *Loadconfigurationsfromdatalogger1;
    QAction *Loaddatafromdatalogger1;
    QAction *MasterReset1;
    QAction *Checkconfiguration1;
    QAction *Memorystatus1;
    QAction *About1;
    QAction *Help2;
    // "Refresh data every" under the Datalogger menu: Off, 1 s, 5 s, 10 s.
    QMenu *Refreshdataevery1;
    QActionGroup *RefreshGroup1;
    QAction *Refreshoff1;
    QAction *Refresh1s1;
    QAction *Refresh5s1;
    QAction *Refresh10s1;
    // File > Export and Import of the tables as CSV (MainWindowCsv.cpp).
    QAction *ExportchannelsasCSV1;
    QAction *ExportfiltersasCSV1;
    QAction *ImportchannelsfromCSV1;
    QAction *ImportfiltersfromCSV1;
    QAction *Trend1;     // the trend of the values read (MainWindowTrend.cpp)
    QAction *UserGuide1; // the embedded user guide (MainWindowHelp.cpp)

public slots:
    // File menu (MainWindowFile.cpp)
    void New1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void ConfigfileInfo1Click();
    void ExportchannelsasCSV1Click();
    void ExportfiltersasCSV1Click();
    void ImportchannelsfromCSV1Click();
    void ImportfiltersfromCSV1Click();
    // Edit menu
    void Undo1Click(); // MainWindowUndo.cpp
    void Redo1Click();
    void Deletechannel1Click();
    void Addchannel1Click();
    void Deletefilter1Click();
    void Addfilter1Click();
    // Datalogger, Memory and Help menus (MainWindowDatalogger.cpp)
    void Selectcontroller1Click();
    void Storedatatodatalogger1Click();
    void Loadconfigurationsfromdatalogger1Click();
    void Loaddatafromdatalogger1Click();
    void MasterReset1Click();
    void Checkconfiguration1Click();    // MainWindowStore.cpp
    void Operationlog1Click();          // MainWindowStatus.cpp
    void Comparewithdatalogger1Click(); // MainWindowCompare.cpp
    void Memorystatus1Click();
    void About1Click();
    void Help2Click();
    void Trend1Click();
    void UserGuide1Click();

public:
    // Channel table (MainWindowChannels.cpp)
    void StringGrid1SelectCell(int col, int row);
    bool StringGrid1KeyDown(int key, ShiftState shift);
    void StringGrid1MouseDown(int col, int row);
    void StringGrid1DblClick();
    void StringGrid1Enter();
    void Timer1Timer();
    // Channel pickers (MainWindowPickers.cpp)
    void Button4Click();
    void Button2Click();
    void Button3Click();
    void ListBox1KeyDown(int key);
    void ListBox1DblClick();
    void Travox1DblClick();
    void Travox1KeyDown(int key);
    void StringGrid1TopLeftChanged();
    void StringGrid1MouseMove();
    void Timer2Timer();
    // The problems dock (MainWindowProblems.cpp): selects the problem's cell.
    void Problems1DblClick(const ValidationIssue &problem);
    // Filter table (MainWindowFilters.cpp)
    void StringGrid3Enter();
    void TabSheet2Show();
    void Timer3Timer();
    void StringGrid3SelectCell(int col, int row);
    bool StringGrid3KeyDown(int key, ShiftState shift);
    void StringGrid3MouseDown(int col, int row);
    void StringGrid3MouseMove();
    void StringGrid3TopLeftChanged();
    void Button9Click();
    void Button10Click();
    void Button11Click();
    void ListBox2KeyDown(int key);
    void ListBox2DblClick();
    void Travox2KeyDown(int key);
    void Travox2DblClick();
    // Datalogger menu (MainWindowDatalogger.cpp): the refresh of Load data.
    void Timer4Timer();
    void setRefreshInterval(int ms); // 0 is Off
    bool refreshIdle() const;
    // Window
    void PageControl1Changing();
    void TabSheet1Show();
    void FormPaint();
    void openSelectionAtStart();
    bool FormCloseQuery();
    void FormClose();

    // What the window remembers between edits of its tables (sort flags,
    // last pressed cell, picker anchor, row store, copy buffer).
    EditingState &editingState() { return m_editing; }
    // The first paint opens the datalogger selection dialog, once.
    bool firstPaintPending() const { return m_firstPaintPending; }
    void setFirstPaintPending(bool pending) { m_firstPaintPending = pending; }

    // Timers: armed with 1 ms, one shot.
    void armTimer(QTimer *timer);
    void disarmTimer1();

signals:
    // The window closed: the program ends.
    void formClosed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void createMenus();
    void createUndo();
    void cellTyped(TextTable &table, int col, int row, const QString &before);
    bool pickerBelow(const TextTable &table, int row) const;
    // The cells of table that a Ctrl+V into the selection writes.
    int pastedCells(const TextTable &table) const;
    void createChannelGrid();
    void createFilterGrid();
    void createChannelPickers();
    void setupFilterTable();
    void createPickCheckers();
    void editorKeyDown(int key);
    void createDataloggerCommands();
    void createStatusBar();
    void connectStatusSources(); // the dialogs' ends, once they are set
    // The window title with the modified marker's place ("[*]").
    void showTitle(const QString &title);
    void storeEnded(const StoreDriver &driver, int result); // result: StoreDriver::Result
    void createCsvCommands();                               // MainWindowCsv.cpp
    void createKeyboard();                                  // MainWindowKeyboard.cpp: mnemonics, shortcuts, F10
    void createProblemsPanel();
    bool runLoadData();
    void createTrendCommands();
    void createHelpCommands();
    void collectTrend(int rowsRead);

    // Channel pickers
    void placePickerButton(QPushButton *button, int col, int row);
    void openPopup();
    void closePopup();
    void openListPicker();
    void closeListPicker();
    void placePopup();
    QRect listPickerRect() const;
    void hideChannelButtons();

    static QString droppedConfigFile(const QMimeData *mime);

    // The about box's service switches (MainWindowMaintenance.cpp).
    void toggleLastChannelColumn();
    void toggleExistingTable();
    QTableView *existingTableView();

    ConfigDocument &m_doc;
    ComparisonWindow *m_comparison = nullptr; // made on first use
    ComparisonWindow &comparisonWindow();
    EditingState m_editing;
    bool m_firstPaintPending = true;
    PlatformServices &m_platform;
    DeviceContext &m_device;
    const NetworkDescription *m_network;
    std::unique_ptr<FileCommands> m_file;
    std::unique_ptr<CsvCommands> m_csv;
    std::unique_ptr<DocumentUndo> m_undo;
    std::unique_ptr<WidgetProgressPanel> m_progress;
    std::unique_ptr<DeviceObjectServer> m_channelPickChecker;
    std::unique_ptr<DeviceObjectServer> m_filterPickChecker;
    QList<std::function<void()>> m_pickerClosers;
    std::unique_ptr<CellBrowserPopup> m_channelPopup; // Panel1 with Travox1
    std::unique_ptr<CellBrowserPopup> m_filterPopup;  // Panel3 with Travox2
    std::unique_ptr<CellListPicker> m_channelList;    // Panel4 with ListBox1, "+" Button2, "-" Button3
    std::unique_ptr<CellListPicker> m_filterList;     // ListBox2, "+" Button9, "-" Button10
    TForm2 *m_form2 = nullptr;
    TForm3 *m_form3 = nullptr;
    TForm4 *m_form4 = nullptr;
    TForm5 *m_form5 = nullptr;
    TForm6 *m_form6 = nullptr;
    bool m_loadingData = false;
    std::unique_ptr<OperationLog> m_log;
    OperationLogWindow *m_logWindow = nullptr;
    QString m_serverText;
    ProgramStatus m_programStatus;
    QString m_programStatusOf; // the datalogger m_programStatus is about
    QDateTime m_lastRefresh;
    TrendWindow *m_trend = nullptr;
    UserGuideWindow *m_guide = nullptr;
    QList<int> m_channelWidths {60, 340, 50, 120}; // remembered widths of columns 0 to 3
    // Remembered widths of filter columns 0 to 13.
    QList<int> m_filterWidths {45, 85, 45, 100, 90, 100, 50, 100, 50, 50, 100, 50, 50, 65};
    void placeFilterButton(QPushButton *button, int col, int row, int dx = 0);
    QRect filterListRect() const;
    void placeFilterPopup();
};

} // namespace hx
