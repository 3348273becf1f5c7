#include "metadata_part.h"

#include "metadata_reader.h"

const stampwright::MetadataPart* stampwright_metadata_part_1() {
    using namespace stampwright;
    static const MetadataPart part{
        [] { return std::unique_ptr<RecordedTimeReader>(std::make_unique<MetadataReader>()); },
        [] { return std::unique_ptr<TrueTimeReader>(std::make_unique<MetadataTrueTimeReader>()); }};
    return &part;
}
