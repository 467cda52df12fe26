# What the interpreter holds before the first script: the extensions, the debug globals of the
# command line ("test"), the collection itself and UTF-8 as the default encodings.
check(defined?(Zlib::Inflate), 'zlib is loaded')
check(defined?(Fiddle), 'fiddle is loaded')
check_equal(true, $TEST, '$TEST')
check_equal(false, $BTEST, '$BTEST')
check_equal(2, $ZEPH_SCRIPTS.size, 'the collection')
check_equal('Globals', $ZEPH_SCRIPTS[1][1], 'script name')
check_equal(Encoding::UTF_8, Encoding.default_external, 'external encoding')
check_equal(Encoding::UTF_8, Encoding.default_internal, 'internal encoding')
check_equal('{0001}', __FILE__, 'the tag is the file name')
check_equal(ZEPHError.superclass, StandardError)
check_equal(PHYSFSError.superclass, Exception)
check_equal(SDLError.superclass, Exception)
check_equal(ZEPHReset.superclass, Exception)
check(!defined?(Reset), 'version 3 has no Reset')
finish_test
