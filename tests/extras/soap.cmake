# The round trip between the client and the generated server skeleton.
set(QMX_TEST_LIBS_tst_dataservice2soapserver qmx_soap_server)
