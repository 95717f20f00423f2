# The data-service benchmark runs the program's client against the service
# and reads the service's SQLite file directly for the comparison.
set(QMX_BENCH_LIBS_bench_dataservice SQLite::SQLite3)
