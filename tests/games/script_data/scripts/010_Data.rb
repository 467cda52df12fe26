# Saves go to the working directory and come back through the game's file system.
save_data({ 'gold' => 120, 'party' => ['Ann', 'Bo'] }, 'Save01.kwdata')
data = load_data('Save01.kwdata')
check_equal(120, data['gold'])
check_equal('UTF-8', data['party'][0].encoding.name, 'strings come back as UTF-8')
check_raises(TypeError) { save_data(proc {}, 'Save01.kwdata') }
check_equal(120, load_data('Save01.kwdata')['gold'], 'a failing save keeps the old one')
check_raises(EOFError) { load_data('Data/Missing.kwdata') }
check_raises(TypeError) { FileInt.allocate }
finish_test
