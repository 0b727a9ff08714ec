// The result of a scheduled call: one character that the Communicate page
// hands the Schedule and that the Schedule keeps as the site's status.
// Plain C++.
#pragma once

constexpr char STATUS_NONE = '0';
constexpr char STATUS_OK = '1';
constexpr char STATUS_NO_PHONE = '2';
constexpr char STATUS_NO_DATA = '3';
constexpr char STATUS_NO_ANSWER = '4';
constexpr char STATUS_BUSY = '5';
constexpr char STATUS_NO_CARRIER = '6';
constexpr char STATUS_NO_DIALTONE = '7';
constexpr char STATUS_MODEM_ERROR = '8';
constexpr char STATUS_DIRECT = '9';
