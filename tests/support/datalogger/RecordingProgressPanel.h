#pragma once

#include "datalogger/ProgressPanel.h"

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
    PanelText text = PanelText::Short; // as last shown
    int barSteps = 0;                  // of the bar made last
    int shows = 0;

    void showPanel(PanelText t) override
    {
        text = t;
        visible = true;
        ++shows;
    }
    void hidePanel() override { visible = false; }
    bool panelVisible() const override { return visible; }
    void setLabel(const QString &t) override { labels.append(t); }
    QString label() const override { return labels.isEmpty() ? QString() : labels.last(); }
    void createBar(int n) override
    {
        barExists = true;
        barSteps = n;
        steps = 0;
    }
    void stepBar() override { ++steps; }
    void setBarToMaximum() override {}
    void freeBar() override { barExists = false; }
    void repaint() override {}
    void setCancelEnabled(bool) override {}
};

} // namespace hx
