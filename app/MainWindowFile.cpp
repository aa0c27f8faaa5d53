// The File menu: New, Open, Save, Save As and Config-file Info.
#include "app/MainWindow.h"

#include "app/DocumentUndo.h"
#include "document/FileCommands.h"
#include "dialogs/ConfigInfoDialog.h"

namespace hx {

void TForm1::New1Click()
{
    m_file->newFile();
}

void TForm1::Open1Click()
{
    m_file->open();
}

void TForm1::Save1Click()
{
    m_file->save();
}

void TForm1::SaveAs1Click()
{
    m_file->saveAs();
}

void TForm1::ConfigfileInfo1Click()
{
    closeAllPickers();
    if (m_form3)
        m_undo->begin(QStringLiteral("edit of comments"));
    showDialog(m_form3);
}

} // namespace hx
