/*
 * Holds the choices made for one product: a private copy of it, its portion, quantity and chosen
 * tags. Chosen tags are references (TagRef) into the copy's groups or into a separate list of line
 * records, so a count changed through a reference is the one later lookups read. setCurrentProduct
 * has to come first, since choosing a tag does nothing without a product. editTagList adds the
 * reference and leaves the counting to increaseTagCount; validateTagGroupList then measures the
 * counts against the group limits.
 */
#include "state/ProductDetailProvider.h"

#include "core/GVariables.h"
#include "state/BasketProvider.h"
#include "core/ScrollController.h"

#include <algorithm>

namespace {

// 0 stands for no maximum, whether the group or its limit is missing; callers test for at least 1.
qint64 maxOf(const std::optional<TagGroup>& group) { return group ? group->max.value_or(0) : 0; }

bool hasTagId(const TagGroup& group, const std::optional<qint64>& id) {
    if (!group.tags) return false;
    return std::any_of(group.tags->cbegin(), group.tags->cend(), [&](const Tags& t) { return t.id == id; });
}

QString groupNameOf(const TagGroup& group) { return group.displayName.value_or(QStringLiteral("***")); }

}  // namespace

ProductDetailProvider::ProductDetailProvider(QObject* parent) : QObject(parent), m_scroll(new ScrollController(this)) {}

ProductDetailProvider::~ProductDetailProvider() = default;

// Returns copies in the order of choosing, so changing them does not touch the held records.
QList<Tags> ProductDetailProvider::selectedTags() const {
    QList<Tags> list;
    list.reserve(m_selected.size());
    for (const TagRef& ref : m_selected) list.append(record(ref));
    return list;
}

// A negative group means an index into m_lineTags; otherwise the two numbers lead to a record in
// the product copy. A reference holds only while those lists keep their positions, which is why
// unchoosing removes the reference and not the record.
const Tags& ProductDetailProvider::record(TagRef ref) const {
    if (ref.group < 0) return m_lineTags.at(ref.index);
    return m_product->orderTags.at(ref.group).tagGroup->tags->at(ref.index);
}

// Non-const access detaches Qt's shared list data before the write, so the lists this holder was
// filled from keep their counts.
Tags& ProductDetailProvider::rec(TagRef ref) {
    if (ref.group < 0) return m_lineTags[ref.index];
    return (*(*m_product).orderTags[ref.group].tagGroup->tags)[ref.index];
}

// Searches the given group first and then all groups, taking the first record with the tag's id.
// With tag 5 in groups 1 and 2, passing group 2 yields the record of group 2; passing none yields
// that of whichever group comes first.
std::optional<ProductDetailProvider::TagRef> ProductDetailProvider::groupRecord(const Tags& tag,
                                                                                const std::optional<TagGroup>& group) const {
    if (!m_product) return std::nullopt;
    const QList<OrderTagModel>& links = m_product->orderTags;
    auto find = [&](bool inGivenGroup) -> std::optional<TagRef> {
        for (int g = 0; g < links.size(); ++g) {
            const std::optional<TagGroup>& own = links.at(g).tagGroup;
            if (!own || !own->tags) continue;
            if (inGivenGroup && own->id != group->id) continue;
            for (int i = 0; i < own->tags->size(); ++i)
                if (own->tags->at(i).id == tag.id) return TagRef{g, i};
        }
        return std::nullopt;
    };
    if (group)
        if (std::optional<TagRef> ref = find(true)) return ref;
    return find(false);
}

// A tag the product does not list is copied into the line records, so it can be chosen and counted
// like the others.
ProductDetailProvider::TagRef ProductDetailProvider::refOrCopy(const Tags& tag, const std::optional<TagGroup>& group) {
    if (std::optional<TagRef> ref = groupRecord(tag, group)) return *ref;
    m_lineTags.append(tag);
    return TagRef{-1, static_cast<int>(m_lineTags.size() - 1)};
}

void ProductDetailProvider::setCurrentProduct(const ProductModel& product) {
    // The first product stays for the life of this holder; later calls change nothing.
    if (m_product) return;
    m_product = product.copy();
    const QList<PortionModel>& portions = m_product->portions;
    if (!portions.isEmpty()) {
        const auto chosen = std::find_if(portions.cbegin(), portions.cend(),
                                         [&](const PortionModel& p) { return p.id == m_product->currentPortionId; });
        // Falls back to the first portion when the current id matches none.
        setCurrentPortion(chosen != portions.cend() ? *chosen : portions.constFirst());
    }
    if (!product.selectedOrderTags.isEmpty()) {
        // The line's own chosen records, not the group records of the copy.
        m_lineTags = product.selectedOrderTags;
        m_selected.clear();
        for (int i = 0; i < m_lineTags.size(); ++i) m_selected.append(TagRef{-1, i});
    }
}

// Compared by id only: a portion with the held id does not replace the held record.
void ProductDetailProvider::setCurrentPortion(const PortionModel& portion) {
    if (m_portion && m_portion->id == portion.id) return;
    m_portion = portion;
}

// Anything above 0 counts as set. Otherwise the basket's quantity is fetched once and kept, so
// later basket changes do not alter it.
qint64 ProductDetailProvider::getProductQuantityInProdProv() {
    if (m_quantity > 0) return m_quantity;
    m_quantity = m_product ? GVariables::basketProvider().getProductQuantityInBasket(*m_product) : 1;
    return m_quantity;
}

// Once this has set 1, getProductQuantityInProdProv no longer asks the basket.
void ProductDetailProvider::initQuantity() {
    if (m_quantity == 0) m_quantity = 1;
}

void ProductDetailProvider::increaseCount() {
    ++m_quantity;
    Q_EMIT changed();
}

void ProductDetailProvider::decreaseCount() {
    if (m_quantity <= 1) return;
    --m_quantity;
    Q_EMIT changed();
}

// Matching goes by id and not by reference, so a line record and a group record with the same id
// are one choice.
qsizetype ProductDetailProvider::indexOfSelected(std::optional<qint64> id) const {
    for (qsizetype i = 0; i < m_selected.size(); ++i)
        if (record(m_selected.at(i)).id == id) return i;
    return -1;
}

qint64 ProductDetailProvider::getTagCount(std::optional<qint64> tagId) const {
    const qsizetype i = indexOfSelected(tagId);
    return i < 0 ? 0 : record(m_selected.at(i)).count.value_or(0);
}

bool ProductDetailProvider::containsTag(const Tags& tag) const { return indexOfSelected(tag.id) >= 0; }

qint64 ProductDetailProvider::getTagCountNew(std::optional<qint64> tagId, const QList<Tags>& list) {
    const auto found = std::find_if(list.cbegin(), list.cend(), [&](const Tags& t) { return t.id == tagId; });
    return found == list.cend() ? 0 : found->count.value_or(0);
}

// Returns the units chosen in the group and the position of its last chosen tag. The position goes
// by the group's tag list, the units by each tag's group id; without a listed tag the result is 0
// and the position -1. Two chosen tags with counts 2 and 1 give 3.
qint64 ProductDetailProvider::filledValue(const TagGroup& group, qsizetype* lastMember) const {
    *lastMember = -1;
    qint64 groupCount = 0;
    for (qsizetype i = 0; i < m_selected.size(); ++i) {
        const Tags& t = record(m_selected.at(i));
        if (hasTagId(group, t.id)) *lastMember = i;
        if (t.tagGroupId == group.id) groupCount += t.count.value_or(0);
    }
    return *lastMember >= 0 ? groupCount : 0;
}

void ProductDetailProvider::removeAllWithId(std::optional<qint64> id) {
    m_selected.removeIf([&](const TagRef& ref) { return record(ref).id == id; });
}

void ProductDetailProvider::editTagList(bool add, const Tags& tag, const std::optional<TagGroup>& group) {
    if (!m_product) return;
    if (!add) {
        // Unchoosing never adds a record: only chosen records are touched.
        if (!containsTag(tag)) return;
        // The record outlives its reference. Without the reset, a tag left at 2 would come back at
        // 3 when chosen again.
        for (const TagRef& ref : m_selected)
            if (record(ref).id == tag.id) rec(ref).count = 0;
        removeAllWithId(tag.id);
        return;
    }
    editTagList(true, refOrCopy(tag, group), group);
}

// Choosing adds a tag with one unit; a tag already chosen is not counted up here. With a maximum
// the group's units decide: below it the tag is added, and at a maximum of 1 it replaces the
// chosen one. Without a maximum it is simply added.
void ProductDetailProvider::editTagList(bool add, TagRef tag, const std::optional<TagGroup>& group) {
    const std::optional<qint64> id = record(tag).id;
    const bool chosen = indexOfSelected(id) >= 0;
    const qint64 max = maxOf(group);
    if (!add) {
        if (!chosen) return;
        for (const TagRef& ref : m_selected)
            if (record(ref).id == id) rec(ref).count = 0;
        removeAllWithId(id);
        return;
    }
    if (group && max >= 1) {
        qsizetype lastMember = -1;
        const qint64 filled = filledValue(*group, &lastMember);
        if (filled < max) {
            if (chosen) return;
            // The reference goes in before the counting, because increaseTagCount counts only
            // chosen tags.
            m_selected.append(tag);
            increaseTagCount(tag, group);
        } else if (max == 1) {
            // A radio choice: the tag takes the place of the group's chosen tag.
            rec(tag).count = 0;
            // At least one unit is filled here, so filledValue found a member and the index is
            // valid. With A chosen at 1 and B picked, A drops to 0 and leaves, B joins at 0, and
            // increaseTagCount then finds room and sets B to 1.
            rec(m_selected.at(lastMember)).count = 0;
            m_selected.removeAt(lastMember);
            m_selected.append(tag);
            increaseTagCount(tag, group);
        }
        // A full group with a larger maximum refuses the tag without a word.
        return;
    }
    if (chosen) return;
    m_selected.append(tag);
    increaseTagCount(tag, group);
}

// Finds the product's own record first, so that a swap in a group with maximum 1 stores a
// reference into the product.
void ProductDetailProvider::increaseTagCount(const Tags& tag, const std::optional<TagGroup>& group) {
    if (const std::optional<TagRef> ref = groupRecord(tag, group)) {
        increaseTagCount(*ref, group);
        return;
    }
    // Not a record of the product: only a chosen record with its id can count up.
    const qsizetype pos = indexOfSelected(tag.id);
    if (pos >= 0) increaseTagCount(m_selected.at(pos), group);
    else Q_EMIT changed();
}

// Adds one unit to a chosen tag while its group has room. At a maximum of 3, counts of 2 and 1
// leave no room and nothing is added, yet listeners are still notified. An unchosen tag gets in
// only through the swap at a maximum of 1.
void ProductDetailProvider::increaseTagCount(TagRef tag, const std::optional<TagGroup>& group) {
    const std::optional<qint64> id = record(tag).id;
    const qsizetype pos = indexOfSelected(id);
    const qint64 max = maxOf(group);
    if (group && max >= 1) {
        qsizetype lastMember = -1;
        const qint64 filled = filledValue(*group, &lastMember);
        if (filled < max) {
            if (pos >= 0) {
                Tags& chosen = rec(m_selected.at(pos));
                chosen.count = chosen.count.value_or(0) + 1;
            }
        } else if (max == 1 && lastMember >= 0) {
            // Works for the group's chosen tag too: it is cleared, taken out, put back and ends at
            // 1 again.
            rec(tag).count = 0;
            rec(m_selected.at(lastMember)).count = 0;
            m_selected.removeAt(lastMember);
            m_selected.append(tag);
            rec(tag).count = 1;
        }
    } else if (pos >= 0) {
        Tags& chosen = rec(m_selected.at(pos));
        chosen.count = chosen.count.value_or(0) + 1;
    }
    Q_EMIT changed();
}

void ProductDetailProvider::decreaseTagCount(std::optional<qint64> tagId) {
    if (!tagId) return;
    const qsizetype pos = indexOfSelected(tagId);
    if (pos >= 0) {
        Tags& chosen = rec(m_selected.at(pos));
        // From 2 the tag stays with 1; from 1 it reaches 0 and is no longer chosen.
        chosen.count = chosen.count.value_or(0) - 1;
        // A count that would go below 0 leaves the choice as well.
        if (*chosen.count <= 0) {
            chosen.count = 0;
            removeAllWithId(tagId);
        }
    }
    Q_EMIT changed();
}

// Stores the count as given, without looking at group limits; validateTagGroupList judges those.
// An unchosen tag is left alone.
void ProductDetailProvider::newTagCount(std::optional<qint64> tagId, qint64 count) {
    if (!tagId) return;
    const qsizetype pos = indexOfSelected(tagId);
    if (pos >= 0) rec(m_selected.at(pos)).count = count;
    Q_EMIT changed();
}

// Adds the bare reference; neither count nor notification is handled here.
void ProductDetailProvider::appendTag(TagRef tag) { m_selected.append(tag); }

// Offers 1 up to the maximum quantity of the listed tag with this id: 3 gives "1", "2", "3". No
// match or no maximum gives an empty list.
QList<ProductDetailProvider::DropdownItem> ProductDetailProvider::generateDropdownItems(const Tags& tag,
                                                                                       const QList<Tags>& list) {
    const auto found = std::find_if(list.cbegin(), list.cend(), [&](const Tags& t) { return t.id == tag.id; });
    const qint64 n = found == list.cend() ? 0 : found->maxQuantity.value_or(0);
    QList<DropdownItem> items;
    for (qint64 v = 1; v <= n; ++v) items.append(DropdownItem{v, QString::number(v)});
    return items;
}

void ProductDetailProvider::validateTagGroupList(const QList<OrderTagModel>& list) {
    resetMinValueRequirementOrderTag();
    for (const OrderTagModel& link : list) {
        if (!link.tagGroup) continue;
        const TagGroup& group = *link.tagGroup;
        // With minimum 2 and maximum 3, a sum of 1 is reported against the minimum and a sum of 4
        // against the maximum; one pass reports a group at most once.
        const qint64 min = group.min.value_or(0);
        qint64 sum = 0;
        for (const TagRef& ref : m_selected) {
            const Tags& t = record(ref);
            // Units are summed, not tags, so one tag with count 2 meets a minimum of 2. A group
            // without a tag list counts all chosen tags.
            if (!group.tags || hasTagId(group, t.id)) sum += t.count.value_or(0);
        }
        const qint64 max = group.max.value_or(0);
        // An optional group (minimum 0) still has its maximum.
        if (min > 0 && sum < min)
            addMinValueRequirementOrderTag({groupNameOf(group), min});
        else if (max >= 1 && sum > max)
            addMaxValueRequirementOrderTag({groupNameOf(group), max});
    }
}

void ProductDetailProvider::addMinValueRequirementOrderTag(MinRequirementForOrderTag requirement) {
    m_min.append(std::move(requirement));
    Q_EMIT changed();
}

void ProductDetailProvider::addMaxValueRequirementOrderTag(MaxRequirementForOrderTag requirement) {
    m_max.append(std::move(requirement));
    Q_EMIT changed();
}

void ProductDetailProvider::resetMinValueRequirementOrderTag() {
    m_min.clear();
    Q_EMIT changed();
}

void ProductDetailProvider::resetMaxValueRequirementOrderTag() {
    m_max.clear();
    Q_EMIT changed();
}

void ProductDetailProvider::animateTo(double offset) { m_scroll->animateTo(offset); }

// Stores nothing; it only makes listeners read the state again.
void ProductDetailProvider::setIsAdding() { Q_EMIT changed(); }
