#pragma once
#include <string>

// The maker's web presence and the store pages of the promoted apps and of this app (where it is
// rated). On the desktop these open in the browser; on Android, in the store app.
namespace store_links {
inline constexpr const char* kStoreDetails = "market://details?id=";
inline constexpr const char* kOwnPackage = "com.vellumotoylume.names99";
inline constexpr const char* kZandooPackage = "com.vellumotoylume.zandoo";
inline constexpr const char* kPellaviPackage = "com.vellumotoylume.pellavi";
inline constexpr const char* kCorvaniPackage = "com.vellumotoylume.corvani";
inline constexpr const char* kDeveloperPage =
    "https://play.google.com/store/apps/developer?id=Vellumo+Toylume";
inline constexpr const char* kWebsite = "https://www.vellumotoylume.com";
}  // namespace store_links
