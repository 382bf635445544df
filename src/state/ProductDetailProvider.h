#pragma once

#include "models/ProductModel.h"
#include "state/OrderTagRequirements.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class ScrollController;

// What the customer has chosen in one open product-detail dialog: the product being
// configured (a deep copy), its portion, the quantity, the chosen order tags with their
// counts, the groups that broke a limit at the last validation, and the scroll controller
// of the dialog's body. All order tag rules live here: a group's maximum (1 is a radio
// choice, 0 or less no limit), counted tags, and the validation before the basket.
//
// The chosen tags are references, not copies: a tag chosen in the dialog is the record
// inside its group of currentProduct, so a count changed through the choice is the group
// record's count too. When a basket line is edited, the chosen records are the ones that
// came with the line (held apart), not the group records. A missing min, max, count or
// maxQuantity counts as 0.
class ProductDetailProvider : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 quantity READ quantity NOTIFY changed)

public:
    // Where a chosen record lives: group >= 0 is the tag `index` of currentProduct's order tag
    // link `group`; group -1 is one of the records a basket line brought with it.
    struct TagRef {
        int group = -1;
        int index = -1;
        bool operator==(const TagRef&) const = default;
    };
    struct DropdownItem {
        qint64 value = 0;
        QString label;
        bool operator==(const DropdownItem&) const = default;
    };

    explicit ProductDetailProvider(QObject* parent = nullptr);
    ~ProductDetailProvider() override;

    const std::optional<ProductModel>& currentProduct() const { return m_product; }
    const std::optional<PortionModel>& currentPortion() const { return m_portion; }
    // The chosen records in the order they were chosen, each with its count (a snapshot).
    QList<Tags> selectedTags() const;
    const QList<TagRef>& selectedRefs() const { return m_selected; }
    qint64 quantity() const { return m_quantity; }
    const QList<MinRequirementForOrderTag>& minRequirements() const { return m_min; }
    const QList<MaxRequirementForOrderTag>& maxRequirements() const { return m_max; }
    ScrollController* scrollController() const { return m_scroll; }

    // The record a reference names (currentProduct must be set).
    const Tags& record(TagRef ref) const;
    // The reference of currentProduct's group record of this tag: in the given group when
    // it is one of the product's groups, else in the first group holding the tag's id.
    std::optional<TagRef> groupRecord(const Tags& tag, const std::optional<TagGroup>& group = std::nullopt) const;

    // Only the first call takes effect: a deep copy becomes currentProduct, its chosen (else
    // first) portion the current portion, and a basket line's chosen tags the choice. No
    // notification.
    void setCurrentProduct(const ProductModel& product);
    // Sets the portion when none is set or its id differs. No notification.
    void setCurrentPortion(const PortionModel& portion);

    // The quantity; while it is unset, the quantity of the equal basket line (1 without one)
    // becomes it. No notification.
    qint64 getProductQuantityInProdProv();
    // A new product's quantity row starts at 1: sets it without notification while unset.
    void initQuantity();
    void increaseCount();  // no upper limit; notifies
    void decreaseCount();  // never below 1; notifies only on a change

    qint64 getTagCount(std::optional<qint64> tagId) const;
    bool containsTag(const Tags& tag) const;
    static qint64 getTagCountNew(std::optional<qint64> tagId, const QList<Tags>& list);

    // Chooses (within the group's maximum; a full radio group exchanges its tag; a full
    // group of a larger maximum refuses silently) or unchooses the tag (count 0, removed,
    // no notification). A tag that is not a record of currentProduct is chosen as a copy.
    void editTagList(bool add, const Tags& tag, const std::optional<TagGroup>& group);
    void editTagList(bool add, TagRef tag, const std::optional<TagGroup>& group);
    // One more of a chosen tag within the group's maximum (a full radio group exchanges its
    // tag); no check of the tag's own maxQuantity. Always notifies.
    void increaseTagCount(const Tags& tag, const std::optional<TagGroup>& group);
    void increaseTagCount(TagRef tag, const std::optional<TagGroup>& group);
    // One less of the first chosen record with the id; at 0 every record with the id goes.
    // Notifies unless the id is none.
    void decreaseTagCount(std::optional<qint64> tagId);
    // Sets the first chosen record's count, unchecked. Notifies unless the id is none.
    void newTagCount(std::optional<qint64> tagId, qint64 count);
    // The drop-down's direct choice: the record is appended without the group checks.
    void appendTag(TagRef tag);
    // 1 .. the tag's maxQuantity (read from its record in the list); empty for 0 or less.
    static QList<DropdownItem> generateDropdownItems(const Tags& tag, const QList<Tags>& list);

    // Empties the minimum list, then records per group the one limit it breaks: its minimum
    // (when 1 or more) first, else its maximum (when 1 or more). The maximum list is emptied by
    // the caller after it showed a violation.
    void validateTagGroupList(const QList<OrderTagModel>& list);
    void addMinValueRequirementOrderTag(MinRequirementForOrderTag requirement);
    void addMaxValueRequirementOrderTag(MaxRequirementForOrderTag requirement);
    void resetMinValueRequirementOrderTag();
    void resetMaxValueRequirementOrderTag();

    // Scrolls the dialog's body to the offset over one second.
    void animateTo(double offset);
    // Only notifies.
    void setIsAdding();

Q_SIGNALS:
    void changed();

private:
    Tags& rec(TagRef ref);
    TagRef refOrCopy(const Tags& tag, const std::optional<TagGroup>& group);
    qsizetype indexOfSelected(std::optional<qint64> id) const;
    // The group count when a member of the group is chosen, else 0; the last member's position.
    qint64 filledValue(const TagGroup& group, qsizetype* lastMember) const;
    void removeAllWithId(std::optional<qint64> id);

    std::optional<ProductModel> m_product;
    std::optional<PortionModel> m_portion;
    QList<TagRef> m_selected;
    QList<Tags> m_lineTags;  // records that came with a basket line, or chosen from outside the product
    qint64 m_quantity = 0;
    QList<MinRequirementForOrderTag> m_min;
    QList<MaxRequirementForOrderTag> m_max;
    ScrollController* m_scroll;
};
