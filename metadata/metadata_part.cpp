/*
 * Exports the entry through which a loader gets a table of factories, one for each reader or
 * writer kind; each factory builds a new object over the metadata readers when called.
 */
#include "metadata_part.h"

#include "metadata_reader.h"
#include "preview_images.h"
#include "recorded_time_writing.h"

const stampwright::MetadataPart* stampwright_metadata_part_5() {
    using namespace stampwright;
    // Built once, on the first call, as a function-local static; the caller gets its address, not
    // ownership of it.
    static const MetadataPart part{
        [] { return std::unique_ptr<RecordedTimeReader>(std::make_unique<MetadataReader>()); },
        [] { return std::unique_ptr<TrueTimeReader>(std::make_unique<MetadataTrueTimeReader>()); },
        [] {
            return std::unique_ptr<CameraIdentityReader>(std::make_unique<MetadataCameraReader>());
        },
        [] { return std::unique_ptr<RecordedTimeWriter>(std::make_unique<MetadataWriter>()); },
        [] {
            return std::unique_ptr<OrientationReader>(
                std::make_unique<MetadataOrientationReader>());
        },
        [] { return std::unique_ptr<PreviewReader>(std::make_unique<EmbeddedPreviewReader>()); }};
    return &part;
}
