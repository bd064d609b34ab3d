/* A library that passes for libmpv by name and client API version only: a broken or outdated
   installation for the start-up check. FAKE_MPV_API_MAJOR gives the major version it claims. */
unsigned long mpv_client_api_version(void) { return ((unsigned long)FAKE_MPV_API_MAJOR << 16) | 5; }
