#pragma once

#include <QObject>

// The selected category of the portrait menu: its position in the category list, 0 at the
// start. Each layout owns its holder, so the two never share a selection.
class MenuProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index NOTIFY changed)

public:
    using QObject::QObject;

    int index() const { return m_index; }
    // Stores the position and notifies, even when it is the same.
    Q_INVOKABLE void setIndex(int index) {
        m_index = index;
        Q_EMIT changed();
    }

Q_SIGNALS:
    void changed();

private:
    int m_index = 0;
};
