#include "document/ConfigDocument.h"

#include <QApplication>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    app.setApplicationName(hx::DocText::AppTitle);
    hx::ConfigDocument doc;
    QTabWidget w;
    w.setWindowTitle(doc.title());
    for (auto [table, caption] : {std::pair {&doc.channels(), "Channel overview"}, std::pair {&doc.filters(), "Filters"}}) {
        auto *view = new QTableView;
        view->setModel(table);
        view->setRowHidden(0, true);
        view->verticalHeader()->hide();
        w.addTab(view, QString::fromLatin1(caption));
    }
    w.showMaximized();
    return app.exec();
}
