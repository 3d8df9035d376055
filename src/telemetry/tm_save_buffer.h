#pragma once
// The sample store of a telemetry file image: fixed-length records in at most 32 chunks.
//
// For writing, the capacity is split into chunks at construction and the chunks are allocated
// one at a time as they fill, so recording allocates nothing per sample. For reading, one
// chunk holds the whole sample section as read from the file.

#include "platform/fs/large_block.h"

#include <cstdint>
#include <cstdio>
#include <memory>

class KorvexFileDataLoggerSaveBuffer {
public:
    static constexpr int kMaxChunks = 32;

    // Result codes shared with the file image.
    static constexpr int kDone = 0;
    static constexpr int kFull = 10;
    static constexpr int kNoMemory = 11;
    static constexpr int kBadIndex = 12;
    static constexpr int kWriteFailed = 14;

    // Writing: records of recordSize bytes (1 or more) in chunks of about chunkBytes, at most
    // capacityBytes in all.
    KorvexFileDataLoggerSaveBuffer(int recordSize, int chunkBytes, int capacityBytes);
    // Reading: `bytes` rounded down to whole records, read at the file's current position.
    // The caller has checked that the file holds that many bytes; a short read leaves the
    // buffer holding only the whole records that arrived (see getRecordCount).
    KorvexFileDataLoggerSaveBuffer(std::FILE* file, int bytes, int recordSize);
    virtual ~KorvexFileDataLoggerSaveBuffer();
    KorvexFileDataLoggerSaveBuffer(const KorvexFileDataLoggerSaveBuffer&) = delete;
    KorvexFileDataLoggerSaveBuffer& operator=(const KorvexFileDataLoggerSaveBuffer&) = delete;

    // 0, kFull when no chunk is left, kNoMemory when a chunk cannot be allocated.
    int append(const unsigned char* record, int length);
    // 0, or kWriteFailed when the file is null or a write comes up short.
    int writeTo(std::FILE* file) const;
    // 0, or kBadIndex (and zeros in out) when index is outside the stored records.
    int readRecord(int index, unsigned char* out) const;
    // The stored record itself, or null when index is outside the stored records.
    const unsigned char* recordAt(int index) const;

    int getRecordSize() const { return _recordSize; }
    int getCapacity() const { return _capacity; }     // bytes
    int getRecordCount() const;                        // records stored
    int getChunkCount() const { return _chunkCount; }

private:
    struct Chunk {
        int size = 0;                             // bytes
        VykPlatform::Block data;                  // null until allocated
        int writePosition = 0;                    // bytes used
        int firstRecord = 0;
        int lastRecord = -1;
    };

    bool allocateChunk(int index);

    int _recordSize = 1;
    int _chunkSize = 0;        // bytes of a full chunk
    int _capacity = 0;         // bytes
    int _chunkCount = 0;
    int _recordsPerChunk = 0;
    Chunk _chunks[kMaxChunks];
    int _currentWriteChunk = 0;
    int _allocatedChunks = 0;
};
