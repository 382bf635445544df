#pragma once

#include "models/ProductModel.h"
#include "ui/basket/BasketViewModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <qcoro/qcorotask.h>

class BasketProvider;

struct CurrentLanguageModel;

// The basket lines as the basket page lists them. Every change of the basket (and of the
// text catalogue) rebuilds the whole list from the basket state; each rebuild reads every
// line's portion again and marks the lines as the only one when the basket holds just one.
// Until its portion is read a line shows as loading; a read that belongs to an older build
// is dropped. The row buttons act on the line as it was when the list was built.
class BasketLineListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        PictureRole,      // the local picture file, or the placeholder when there is none
        LoadingRole,      // the portion read has not completed yet
        PortionNameRole,  // empty when the portion was not found
        TagTextsRole,     // one text per chosen tag; none when the portion was not found
        QuantityTextRole,
        TotalTextRole,
        OnlyLineRole,
    };

    explicit BasketLineListModel(QObject* parent = nullptr);
    // The lines of another basket than the kiosk's (the first-use warm-up's).
    explicit BasketLineListModel(BasketProvider& basket, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return static_cast<int>(m_rows.size()); }

    // A row's values by role name, for tests and the screenshot helper.
    Q_INVOKABLE QVariantMap row(int index) const;

    // The row buttons.
    Q_INVOKABLE void increase(int index);
    Q_INVOKABLE void decrease(int index);
    Q_INVOKABLE void edit(int index);
    Q_INVOKABLE void remove(int index);

    void rebuild();
    // How many portion reads of the current build are still running.
    int pendingReads() const { return m_pending; }

    // The portion line of a found portion: its name, else its point-of-sale name, else the
    // catalogue's "unknown"; empty for a portion that was not found (no id).
    static QString portionText(const PortionModel& portion, const CurrentLanguageModel& texts);
    // A chosen tag: its name, followed by "  x" and the count from a count of 2.
    static QString tagText(const Tags& tag);

Q_SIGNALS:
    void countChanged();

private:
    struct Row {
        ProductModel line;
        QUrl picture;
        bool loading = true;
        QString portionName;
        QStringList tagTexts;
        bool onlyLine = false;
    };

    QCoro::Task<void> readPortion(int index, quint64 build);
    BasketProvider& m_basket;
    const ProductModel* lineAt(int index) const;

    BasketViewModel m_viewModel;
    QList<Row> m_rows;
    quint64 m_build = 0;
    int m_pending = 0;
};
