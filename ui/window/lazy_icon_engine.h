#pragma once

#include <QIcon>
#include <QIconEngine>

#include <functional>
#include <utility>

// An icon whose pictures are made the first time it is drawn, measured or
// listed. Many icons a window is given at start (its own icon, the tool
// bars' extension buttons) are never drawn in most sessions, and reading or
// rendering their pictures costs more than everything else about them.
class LazyIconEngine : public QIconEngine {
public:
    // `make` answers the icon this one stands for; it is called at most once
    // per engine (a copy made before the first use calls it again).
    explicit LazyIconEngine(std::function<QIcon()> make)
        : m_make(std::move(make))
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) const override
    {
        return icon().availableSizes(mode, state);
    }

    QIconEngine* clone() const override
    {
        return new LazyIconEngine(*this);
    }

private:
    const QIcon& icon() const
    {
        if (m_make) {
            m_icon = m_make();
            m_make = nullptr;
        }
        return m_icon;
    }

    mutable std::function<QIcon()> m_make;
    mutable QIcon m_icon;
};
