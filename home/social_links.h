#pragma once

// The maker's Facebook page: in the Facebook app when it is installed, else on the web.
namespace social_links {
inline constexpr const char* kFacebookPackage = "com.facebook.katana";
inline constexpr const char* kFacebookAppPage = "fb://page/104857360000000";
inline constexpr const char* kFacebookWebPage = "https://www.facebook.com/vellumotoylume";
}  // namespace social_links
