/*
 * Ranks a reported release against the running version by tuple comparison, leaving the revision
 * out.
 */
#include "app/quillguireleaseinfodata.h"

#include <tuple>

QuillGUIReleaseInfoData::QuillGUIReleaseInfoData() = default;
QuillGUIReleaseInfoData::~QuillGUIReleaseInfoData() = default;

bool QuillGUIReleaseInfoData::IsNewerThan(int versionMajor, int versionMinor, int versionBuild) const
{
    // The build counts only when major and minor tie: 2.0.1 beats 1.9.50.
    return std::make_tuple(major, minor, build) > std::make_tuple(versionMajor, versionMinor, versionBuild);
}

bool QuillGUIReleaseInfoData::IsFeatureNewerThan(int versionMajor, int versionMinor) const
{
    return std::make_tuple(major, minor) > std::make_tuple(versionMajor, versionMinor);
}
