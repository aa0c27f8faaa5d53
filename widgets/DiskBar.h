#pragma once

#include <QWidget>

namespace hx {

// The used and free space of the disk as one horizontal bar.
class DiskBar : public QWidget {
    Q_OBJECT
public:
    explicit DiskBar(QWidget *parent = nullptr);

    // In units of 1,024,000 bytes; both 0 when the disk could not be read.
    void setSpace(qint64 usedMbytes, qint64 freeMbytes);
    qint64 usedMbytes() const { return m_used; }
    qint64 freeMbytes() const { return m_free; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qint64 m_used = 0;
    qint64 m_free = 0;
};

} // namespace hx
