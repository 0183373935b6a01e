// The program's own rows; each family's come from its commands file.
constexpr Row kAppRows[] = {{"config_get"}};
