#pragma once

#include "datalogger/ProgressPanel.h"

#include <QRect>
#include <QStringList>

namespace hx {

// A panel that only remembers what it was told: for tests and
// benchmarks.
class RecordingProgressPanel : public ProgressPanel {
public:
    QStringList labels; // every text set, in order
    int steps = 0;
    bool visible = false;
    bool barExists = false;
    QRect geometry;
    int shows = 0;

    void showPanel(const QRect &g) override { geometry = g; visible = true; ++shows; }
    void hidePanel() override { visible = false; }
    bool panelVisible() const override { return visible; }
    void setLabel(const QString &text, int = 30) override { labels.append(text); }
    QString label() const override { return labels.isEmpty() ? QString() : labels.last(); }
    void createBar(const QRect &, int = 0, int = 100, int = 10) override { barExists = true; steps = 0; }
    void stepBar() override { ++steps; }
    void setBarToMaximum() override {}
    void freeBar() override { barExists = false; }
    void repaint() override {}
    void setCancelEnabled(bool) override {}
};

} // namespace hx
