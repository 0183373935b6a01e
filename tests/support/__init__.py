"""What the Python end-to-end tests share: the drivers of the real program (shell_driver,
device_road), the doubles of its peers (vr_driver_double, osc_udp) and the private network
of a test (private_network). The tests import it as `support`, with tests/ on PYTHONPATH,
which CMake sets where it registers them."""
