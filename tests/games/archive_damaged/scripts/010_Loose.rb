# The game's archive is damaged: start-up logs why and the game runs from its loose files.
puts 'Loose scripts ran'
finish_test
