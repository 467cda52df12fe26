# The Runtime module.
check_equal('x64-mswin64_140', Runtime::Platform)
check_equal('20230106132504', Runtime::SnapshotVersion)
[Runtime::Renderer, Runtime::GLVersion, Runtime::GLSLVersion].each do |s|
  check(s.is_a?(String) && !s.empty? && s.encoding == Encoding::UTF_8, "GL string #{s.inspect}")
end
check(Runtime.cpu_count >= 1, 'cpu_count')
check(Runtime.memory > 0, 'memory')
check(Runtime::Event.is_a?(Module) && !Runtime::Event.is_a?(Class), 'Runtime::Event is a module')

libc = Runtime.load_object('libc.so.6')
check(libc != 0, 'libc loads')
strlen = Runtime.load_function(libc, 'strlen')
check(strlen != 0, 'strlen is found')
check_equal(0, Runtime.load_function(libc, 'no_such_function_here'))
check_equal(0, Runtime.load_object('no_such_library_here.so'))
# Only handles that load_object gave out, and that are still loaded, reach the loader.
[0, 1, 12345, strlen, -1, 2**64 - 1].each do |bogus|
  check_equal(0, Runtime.load_function(bogus, 'strlen'), "load_function(#{bogus})")
  check_equal(nil, Runtime.unload_object(bogus), "unload_object(#{bogus})")
end
check_raises(TypeError) { Runtime.load_function('libc', 'strlen') }
check_equal(nil, Runtime.unload_object(libc))
check_equal(0, Runtime.load_function(libc, 'strlen'), 'an unloaded handle')
check_equal(nil, Runtime.unload_object(libc), 'unloading twice')

check_raises(ArgumentError) { Runtime.add_path }
check_raises(ArgumentError) { Runtime.remove_path('a', 'b') }
check_raises(PHYSFSError) { Runtime.remove_path('never_mounted') }
