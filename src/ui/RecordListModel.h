#pragma once

#include <QAbstractListModel>
#include <QList>

// A list model over records that a fresh read replaces in place: rows that did not change
// stay as they are, so a view keeps its items and its scroll position across re-reads.
template <typename Record>
class RecordListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const QList<Record>& records() const { return m_records; }
    const Record* at(int row) const { return row >= 0 && row < m_records.size() ? &m_records.at(row) : nullptr; }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_records.size());
    }

    void setRecords(QList<Record> records) {
        const int kept = static_cast<int>(std::min(m_records.size(), records.size()));
        for (int row = 0; row < kept; ++row) {
            if (m_records.at(row) == records.at(row)) continue;
            m_records[row] = records.at(row);
            Q_EMIT this->dataChanged(this->index(row), this->index(row));
        }
        if (records.size() > m_records.size()) {
            beginInsertRows({}, kept, static_cast<int>(records.size()) - 1);
            m_records.append(records.mid(kept));
            endInsertRows();
        } else if (records.size() < m_records.size()) {
            beginRemoveRows({}, kept, static_cast<int>(m_records.size()) - 1);
            m_records.resize(kept);
            endRemoveRows();
        }
    }

private:
    QList<Record> m_records;
};
