# The T-SQL bridge's benchmark links its library (defined in tools/dataservice/tsql).
set(QMX_BENCH_LIBS_bench_tsql qmx_tsql)
