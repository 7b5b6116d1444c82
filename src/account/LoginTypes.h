#pragma once
// How the account was last signed in; stored as "login_type".
enum class LoginTypes : int { APPLE = 0, FACEBOOK = 1, LINE = 2, MAIL = 3, GUEST = 4, NONE = 20 };
