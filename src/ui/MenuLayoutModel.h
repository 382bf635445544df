#pragma once

#include "models/CategoryModel.h"
#include "ui/CategoryListModel.h"
#include "ui/MenuMetrics.h"
#include "ui/MenuTheme.h"
#include "ui/ProductListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class MenuProvider;
class MenuViewModel;

// The menu area of either layout: it reads the menu whenever the area is rebuilt (when it is
// built, after every category tap and after every basket change) and shows the outcome of the
// newest read; until a fresh read completes the previous one stays on screen with the new
// selection applied. Before the first outcome it is loading; a failed read shows the error's
// text. When the last complete read is no longer the cache's and the area is on a window,
// the first screen (the categories, the selected one's products with their portions) is shown
// first and the rest is read once that frame is drawn; a product tapped meanwhile is tapped
// once the whole menu is there. The selected category lives in the layout's own holder: the portrait and the landscape
// layout each have theirs, both starting at the first category.
class MenuLayoutModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool horizontal READ horizontal WRITE setHorizontal NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(int index READ index NOTIFY changed)
    Q_PROPERTY(bool showsProducts READ showsProducts NOTIFY changed)
    Q_PROPERTY(QObject* categories READ categoriesObject CONSTANT)
    Q_PROPERTY(QObject* products READ productsObject CONSTANT)
    Q_PROPERTY(MenuTheme theme READ theme NOTIFY styleChanged)
    Q_PROPERTY(MenuMetrics metrics READ metrics NOTIFY styleChanged)
    Q_PROPERTY(QUrl placeholder READ placeholder CONSTANT)

public:
    explicit MenuLayoutModel(QObject* parent = nullptr);
    ~MenuLayoutModel() override;

    bool horizontal() const { return m_horizontal; }
    // Which layout this is; set before the layout starts.
    void setHorizontal(bool horizontal);

    // Makes the layout's holder and starts the first read (QML does it once built).
    void start();
    // Puts the built-in pictures' provider on the engine: the cards' placeholder loads through it.
    void classBegin() override;
    void componentComplete() override { start(); }

    bool loading() const { return !m_outcome; }
    bool failed() const { return m_outcome && m_outcome->failed; }
    QString errorText() const { return failed() ? m_outcome->errorText : QString(); }
    int index() const;
    // False when the selected category has no products list (or there is no such category).
    bool showsProducts() const;
    const QList<CategoryModel>& menu() const;
    CategoryListModel& categories() { return m_categories; }
    ProductListModel& products() { return m_products; }
    MenuTheme theme() const { return m_theme; }
    MenuMetrics metrics() const { return m_metrics; }
    static QUrl placeholder();

    MenuViewModel& viewModel() const { return *m_viewModel; }
    MenuProvider* provider() const { return m_provider; }
    // Reads started so far.
    int reads() const { return m_reads; }
    // Layouts of this orientation started in this process: a page builds only the one it shows.
    static int started(bool horizontal);
    // Whether the outcome shown is a first screen whose remaining read has not answered yet.
    bool showsFirstScreenOnly() const { return m_outcome && m_outcome->firstScreenOnly; }

    // How long the rest of a read waits for the first screen's frame at most.
    std::chrono::milliseconds firstFrameBound{100};

    // A fresh read of the menu.
    Q_INVOKABLE void reload();
    // A category card's tap: the holder takes its position.
    Q_INVOKABLE void selectCategory(int position);
    // A product tile's tap: the quick add or the product-detail dialog.
    Q_INVOKABLE void tapProduct(int row);

Q_SIGNALS:
    void changed();
    void styleChanged();

private:
    struct Outcome {
        bool failed = false;
        bool firstScreenOnly = false;
        QString errorText;
        QList<CategoryModel> categories;
    };
    // A tile tapped while the first screen alone was shown: its row and its product's id.
    struct PendingTap {
        int row = 0;
        std::optional<qint64> productId;
    };
    QCoro::Task<void> read(int serial);
    void apply();
    void tapPending();
    void refreshStyle();
    QObject* categoriesObject() { return &m_categories; }
    QObject* productsObject() { return &m_products; }

    bool m_horizontal = false;
    MenuViewModel* m_viewModel;
    MenuProvider* m_provider = nullptr;
    CategoryListModel m_categories;
    ProductListModel m_products;
    std::optional<Outcome> m_outcome;
    QList<PendingTap> m_pendingTaps;
    int m_reads = 0;
    MenuTheme m_theme;
    MenuMetrics m_metrics;
};
