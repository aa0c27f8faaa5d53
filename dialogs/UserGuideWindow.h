#pragma once

#include <QWidget>

class QTextBrowser;

namespace hx {

// Help > User guide: the guide that ships inside the program, shown from
// its embedded copy, so that no web browser or network is needed.
class UserGuideWindow : public QWidget {
    Q_OBJECT
public:
    // The embedded guide's resource path.
    static const QString GuideResource;

    explicit UserGuideWindow(QWidget *parent = nullptr);

    QTextBrowser *browser() const { return m_browser; }

private:
    QTextBrowser *m_browser;
};

} // namespace hx
