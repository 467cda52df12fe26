# Win32API over libc: type letters of import and export.
LIBC = 'libc.so.6'
LIBM = 'libm.so.6'
[
  # import, export, function, arguments, result (the library is libc unless the name says libm)
  ['p', 'i', 'strlen', ['hello'], 5],
  ['P', 'I', 'strlen', ['upper'], 5],
  [%w[p], 'l', 'strlen', ['array'], 5],
  [['p', 3, 'x'], 'i', 'strlen', ['one'], 3],
  ['i', 'i', 'abs', [-7], 7],
  ['l', 'l', 'llabs', [-(2**40)], 2**40],
  ['i', 'n', 'abs', [70_000], 4464],
  ['d', 'd', 'libm:fabs', [-2.5], 2.5],
  ['f', 'f', 'libm:fabsf', [-1.5], 1.5],
  ['i', 'c', 'toupper', [97], 65],
  ['i', 'v', 'srand', [1], nil],
  ['i', 'V', 'srand', [1], nil],
  ['i', nil, 'srand', [1], nil],
  ['i', 'x', 'srand', [1], nil],
  ['', 'i', 'getpid', [], Process.pid],
].each do |import, export, name, args, result|
  library, function = name.start_with?('libm:') ? [LIBM, name[5..]] : [LIBC, name]
  api = Win32API.new(library, function, import, export)
  check_equal(result, api.call(*args), "#{name} #{import.inspect} #{export.inspect}")
end

# Every calling convention is the platform's own here.
[nil, :stdcall, :cdecl, :thiscall, :fastcall, :pascal, :other].each do |conv|
  args = [LIBC, 'abs', 'i', 'i']
  args << conv if conv
  check_equal(3, Win32API.new(*args).call(-3), "calltype #{conv.inspect}")
end
check_equal(Object, Win32API.superclass)
check_equal([], Win32API.new(LIBC, 'abs', 'i', 'i').instance_variables, 'no visible state')

check_raises(Fiddle::DLError, 'Failed to load library: user32') { Win32API.new('user32', 'MessageBoxA', 'pppi', 'i') }
check_raises(Fiddle::DLError, 'Failed to load function: NoSuchFunction') { Win32API.new(LIBC, 'NoSuchFunction', '', 'v') }
check_raises(ArgumentError, 'wrong number of arguments') { Win32API.new(LIBC, 'abs', 'i') }
check_raises(ArgumentError, 'unknown import type') { Win32API.new(LIBC, 'abs', 5, 'i') }
check_raises(TypeError) { Win32API.new(nil, 'abs', 'i', 'i') }
check_raises(FrozenError) { Win32API.allocate.freeze.send(:initialize, LIBC, 'abs', 'i', 'i') }
failed = Win32API.allocate
begin
  failed.send(:initialize, 'user32', 'MessageBoxA', 'pppi', 'i')
rescue Fiddle::DLError
end
check_raises(RuntimeError, 'Failed to call invalid function.') { failed.call(0, 0, 0, 0) }
check_raises(RuntimeError, 'Failed to call invalid function.') { Win32API.allocate.call }
msgbox 'kernel_v1 checks done'
finish_test
