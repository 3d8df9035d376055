#pragma once
// The chassis models' matrix: a header of two counts, then one record per row whose second
// field points to that row's floats. The LU routines of analyzer_numerics.h read and write the
// rows through the records. The caller owns the records and the floats.

namespace VykCollision {

struct RowRecord {
    int index = 0;            // free for the owner (its row number)
    float* values = nullptr;  // the row's floats
};

struct RowRecordMatrix {
    int rowCount = 0;
    int columnCount = 0;
    RowRecord* rows = nullptr;  // rowCount records

    float* operator[](int i) const { return rows[i].values; }
};

} // namespace VykCollision
